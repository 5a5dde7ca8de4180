// WinHelp through the desktop's opener, and the process services the GUI reads at start-up.
#include "platform/shell/help.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

  OSVERSIONINFO info;
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwPlatformId, 2u);  // the NT family

  // The theme library is absent, so themed drawing is skipped.
  EXPECT_EQ(LoadLibrary("uxtheme.dll"), nullptr);
  HMODULE user = LoadLibrary("USER32.DLL");
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(FreeLibrary(user));
  EXPECT_FALSE(FreeLibrary(HandleFrom<HMODULE>(0x7777)));
}

}  // namespace
}  // namespace tarn::win::testing
