// A headless display with an owner window that records the find/replace notices it gets, a
// scratch folder, and a hook that records what each dialog tells it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/commdlg/script.h"
#include "platform/win.h"

namespace tarn::win::testing {

// Holds its own copies of the strings, so a notice can still be checked after the message and its
// FINDREPLACE are gone.
struct FindNotice {
  DWORD flags;
  std::string findWhat;
  std::string replaceWith;
};

// The recorded state sits behind static functions because OwnerProc and Hook are plain callbacks
// with no fixture pointer. It therefore outlives each test, and SetUp has to reset it.
class DialogTest : public ::testing::Test {
 protected:
  static std::vector<FindNotice>& Notices() {
    static std::vector<FindNotice> n;
    return n;
  }
  static std::vector<UINT>& HookMessages() {
    static std::vector<UINT> m;
    return m;
  }
  static LPARAM& HookInitParam() {
    static LPARAM p = 0;
    return p;
  }
  static bool& OwnerEnabledInHook() {
    static bool b = false;
    return b;
  }
  // The title the hook gives the dialog at WM_INITDIALOG (none when empty).
  static std::string& HookTitle() {
    static std::string t;
    return t;
  }

  static LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // The message number is handed out at run time for the string, so it has to be looked up and
    // cannot be a case label.
    if (msg == RegisterWindowMessage(FINDMSGSTRING)) {
      auto* fr = reinterpret_cast<FINDREPLACE*>(l);
      // Either string may be null, and a std::string must not be built from null, so null is
      // stored as empty.
      Notices().push_back({fr->Flags, fr->lpstrFindWhat ? fr->lpstrFindWhat : "",
                           fr->lpstrReplaceWith ? fr->lpstrReplaceWith : ""});
      return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
  }

  static UINT_PTR Hook(HWND dialog, UINT msg, WPARAM, LPARAM l) {
    HookMessages().push_back(msg);
    if (msg == WM_INITDIALOG) {
      HookInitParam() = l;
      HWND owner = GetWindow(dialog, GW_OWNER);
      // False means either that there is no owner or that the owner was already disabled when the
      // dialog started.
      OwnerEnabledInHook() = owner && IsWindowEnabled(owner);
      if (!HookTitle().empty()) SetWindowText(dialog, HookTitle().c_str());
      return TRUE;
    }
    return 0;
  }

  static bool HookSaw(UINT msg) {
    for (UINT m : HookMessages())
      if (m == msg) return true;
    return false;
  }

  void SetUp() override {
    headless::Start();
    commdlg::ClearDialogAnswers();
    Notices().clear();
    HookMessages().clear();
    HookInitParam() = 0;
    // Starts as true so that a false value can come from nowhere but the hook.
    OwnerEnabledInHook() = true;
    HookTitle().clear();
    WNDCLASS wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "DialogOwner";
    // A window class accepts a system colour index plus one in place of a real brush.
    wc.hbrBackground = HandleFrom<HBRUSH>(COLOR_BTNFACE + 1);
    ASSERT_NE(RegisterClass(&wc), 0);
    owner = CreateWindowEx(0, "DialogOwner", "Propietario", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           50, 50, 500, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    headless::Pump();
    char pattern[] = "/tmp/tarn_commdlg_XXXXXX";
    // mkdtemp writes the final name over the X characters, so the pattern must be a writable array
    // and is copied to scratch afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch = pattern;
  }

  void TearDown() override {
    // The idle hook goes first, because a derived test may have set one that refers to the fixture
    // being torn down.
    headless::SetIdleHook(nullptr);
    commdlg::ClearDialogAnswers();
    ResetPlatform();
    std::filesystem::remove_all(scratch);
  }

  std::string MakeFile(const std::string& name) {
    std::string path = scratch + "/" + name;
    // The name may hold folders, as in "sub/c.txt", and opening the file would fail without them.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
    return path;
  }
  std::string MakeFolder(const std::string& name) {
    std::string path = scratch + "/" + name;
    std::filesystem::create_directories(path);
    return path;
  }

  static std::string Text(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    // One extra byte makes room for the terminator and is cut off again below.
    std::string s(size_t(n) + 1, '\0');
    GetWindowText(hwnd, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
  }

  // True when a WM_QUIT is waiting (a dialog stopped by the application's end posts it again).
  static bool QuitPending() {
    MSG m{};
    // PM_REMOVE takes the message off the queue, so a second call does not see the same one.
    return PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && m.message == WM_QUIT;
  }

  HWND owner = nullptr;
  std::string scratch;
};

}  // namespace tarn::win::testing
