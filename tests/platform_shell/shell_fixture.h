// A fresh headless display per test, a scratch directory and a window class that keeps what
// it was posted.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/win.h"
#include "platform/win/shell.h"

namespace tarn::win::testing {

// Adds no handling of its own, so the windows in these tests show default behaviour.
inline LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    WNDCLASS wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "ShellTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    // mkdtemp replaces the X characters in place, so this must be a writable array, and it holds
    // the real name afterwards.
    char pattern[] = "/tmp/tarn-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
  }

  void TearDown() override {
    // A test may end with the clipboard still open. When it is not open the call just fails, and
    // the result is ignored.
    CloseClipboard();
    ResetPlatform();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(scratch_, ec);
  }

  HWND Top(int x = 100, int y = 100, int w = 300, int h = 200) {
    return CreateWindowEx(0, "ShellTestWindow", "Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                          w, h, nullptr, nullptr, nullptr, nullptr);
  }

  HWND Child(HWND parent, int x, int y, int w, int h) {
    // The position is relative to the parent's client area. For a child window the menu argument
    // carries its control id, here 1.
    return CreateWindowEx(0, "ShellTestWindow", "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                          HandleFrom<HMENU>(1), nullptr, nullptr);
  }

  // Returns the bytes unchanged, or an empty string when the file cannot be opened, so a missing
  // file and an empty one look alike.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string scratch_;
};

}  // namespace tarn::win::testing
