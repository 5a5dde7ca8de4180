// WinHelp through the desktop's opener, and the process services the GUI reads at start-up.
#include "platform/shell/help.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/platform_shell/shell_fixture.h"

namespace tarn::win::testing {
namespace {

class HelpTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    bin_ = scratch_ + "/bin";
    std::filesystem::create_directory(bin_);
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", bin_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    ShellTest::TearDown();
  }

  // A stand-in opener that writes each argument it got on a line of its own.
  void InstallOpener() {
    std::string script = bin_ + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                          << scratch_ << "/args.tmp\"\n/bin/mv \"" << scratch_ << "/args.tmp\" \""
                          << scratch_ << "/args\"\n";
    chmod(script.c_str(), 0755);
  }

  // Waits for the opener to finish (it runs in the background).
  std::string OpenerArgs() {
    std::string path = scratch_ + "/args";
    for (int i = 0; i < 1000 && !std::filesystem::exists(path); i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFile(path);
  }

  std::string bin_;
  std::string oldPath_;
};

TEST_F(HelpTest, TheHelpFileReachesTheOpenerAsOneUntouchedArgument) {
  InstallOpener();
  std::string file = scratch_ + "/ayuda; touch " + scratch_ + "/pwned $(id) caf\xE9.hlp";
  EXPECT_TRUE(WinHelp(nullptr, file.c_str(), HELP_CONTEXT, 42));
  std::string expect = scratch_ + "/ayuda; touch " + scratch_ + "/pwned $(id) caf\xC3\xA9.hlp\n";
  EXPECT_EQ(OpenerArgs(), expect);
  EXPECT_FALSE(std::filesystem::exists(scratch_ + "/pwned"));
}

TEST_F(HelpTest, ANameLikeAnOptionIsMadeAPath) {
  InstallOpener();
  EXPECT_TRUE(WinHelp(nullptr, "--manual.hlp", HELP_FINDER, 0));
  EXPECT_EQ(OpenerArgs(), "./--manual.hlp\n");
}

TEST_F(HelpTest, WithoutAnOpenerTheRequestIsLogged) {
  size_t before = HelpRequestLog().size();
  EXPECT_TRUE(WinHelp(nullptr, "ayuda.hlp", HELP_KEY, 0));
  ASSERT_EQ(HelpRequestLog().size(), before + 1);
  EXPECT_NE(HelpRequestLog().back().find("ayuda.hlp"), std::string::npos);
  EXPECT_TRUE(WinHelp(nullptr, "ayuda.hlp", HELP_QUIT, 0));  // nothing to close
  EXPECT_FALSE(WinHelp(nullptr, "", HELP_FINDER, 0));
  EXPECT_EQ(HelpRequestLog().size(), before + 1);
}

using ProcessTest = ShellTest;

TEST_F(ProcessTest, ModuleVersionAndLibraries) {
  char path[4096];
  DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(path, n), std::filesystem::read_symlink("/proc/self/exe").string());

  // Exactly the length fits; one byte less is cut short and says so.
  std::vector<char> fit(n + 1, 'x');
  EXPECT_EQ(GetModuleFileName(nullptr, fit.data(), n + 1), n);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(GetModuleFileName(nullptr, fit.data(), n), n);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(fit.data()), std::string(path, n - 1));
  EXPECT_EQ(GetModuleFileName(nullptr, fit.data(), 0), 0u);
  EXPECT_EQ(GetModuleFileName(HandleFrom<HMODULE>(0x7777), path, sizeof path), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

  OSVERSIONINFO info;
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwPlatformId, 2u);  // the NT family
  EXPECT_EQ(info.dwMajorVersion * 10 + info.dwMinorVersion, 51u);
  // The extended structure, as the GUI passes it: 156 bytes, a workstation.
  OSVERSIONINFOEX ex;
  memset(static_cast<void*>(&ex), 0xAB, sizeof ex);
  ex.dwOSVersionInfoSize = 156;
  ASSERT_TRUE(GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 5u);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  EXPECT_EQ(ex.wServicePackMajor, 0);
  EXPECT_EQ(ex.wReserved, 0);
  EXPECT_EQ(ex.szCSDVersion[0], 0);
  // A plain structure is left alone past its 148 bytes; other sizes fail.
  struct {
    OSVERSIONINFO plain;
    unsigned char after[8];
  } guarded;
  memset(guarded.after, 0xCD, sizeof guarded.after);
  ASSERT_TRUE(GetVersionEx(&guarded.plain));
  EXPECT_EQ(guarded.after[0], 0xCD);
  OSVERSIONINFO odd;
  odd.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionEx(&odd));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

  // The theme and font-subsetting libraries are absent, so themed drawing is skipped.
  EXPECT_EQ(LoadLibrary("uxtheme.dll"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibrary("FontSub.dll"), nullptr);
  HMODULE user = LoadLibrary("USER32.DLL");
  ASSERT_NE(user, nullptr);
  EXPECT_NE(GetProcAddress(user, "GetComboBoxInfo"), nullptr);
  EXPECT_EQ(GetProcAddress(user, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(user));
  EXPECT_FALSE(FreeLibrary(HandleFrom<HMODULE>(0x7777)));
  EXPECT_EQ(GetProcAddress(HandleFrom<HMODULE>(0x7777), "SHFormatDrive"), nullptr);

  // Formatting a drive is a real entry that refuses; names are case-sensitive.
  HMODULE shell = LoadLibrary("shell32");
  ASSERT_NE(shell, nullptr);
  auto format = reinterpret_cast<SHFORMATDRIVEPROC>(GetProcAddress(shell, "SHFormatDrive"));
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format(nullptr, 0, 0xFFFF, 1), SHFMT_NOFORMAT);
  EXPECT_EQ(GetProcAddress(shell, "shformatdrive"), nullptr);
  EXPECT_EQ(GetProcAddress(user, "SHFormatDrive"), nullptr);
  EXPECT_EQ(GetProcAddress(shell, reinterpret_cast<const char*>(uintptr_t(1))), nullptr);
}

}  // namespace
}  // namespace tarn::win::testing
