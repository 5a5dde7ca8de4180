// A headless display with a parent window that records what its controls tell it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/win.h"

namespace tarn::win::testing {

// Starts the headless platform for a test, opens a parent window and keeps a list of the notices
// its controls send. A control's message reaches ParentProc, which stores one of these records,
// and tests then count or list them by message and code. The list is static because a window
// procedure has no test object, so SetUp clears it. The helpers that create or click a control
// pump afterwards, so its effects are in place when they return.
struct Note {
  UINT msg;     // WM_COMMAND, WM_NOTIFY, WM_HSCROLL or WM_VSCROLL
  UINT code;    // notification or scroll code
  int value;    // the scroll position, or 0
  HWND from;
};

class ControlTest : public ::testing::Test {
 protected:
  // Shared by the tests in a program and emptied only in SetUp, so a test that runs several cases
  // must clear it itself.
  static std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
  }
  // Optional answer to WM_NOTIFY (return value) per code.
  static LRESULT& NotifyAnswer() {
    static LRESULT answer = 0;
    return answer;
  }

  static LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
      case WM_COMMAND:
        Notes().push_back({msg, HIWORD(w), 0, HandleFrom<HWND>(uintptr_t(l))});
        return 0;
      case WM_NOTIFY: {
        auto* h = reinterpret_cast<NMHDR*>(l);
        Notes().push_back({msg, h->code, 0, h->hwndFrom});
        // The sender sees this as the result of its WM_NOTIFY; it is 0 unless a test sets it.
        return NotifyAnswer();
      }
      case WM_HSCROLL:
      case WM_VSCROLL:
        // The position travels in 16 bits, and the cast keeps its sign: 0xFFFF is stored as -1,
        // not 65535.
        Notes().push_back({msg, LOWORD(w), int16_t(HIWORD(w)), HandleFrom<HWND>(uintptr_t(l))});
        return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
  }

  void SetUp() override {
    headless::Start();
    Notes().clear();
    NotifyAnswer() = 0;
    WNDCLASS wc;
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ControlParent";
    wc.style = CS_DBLCLKS;
    // A class background may be a system colour index plus one, in place of a real brush.
    wc.hbrBackground = HandleFrom<HBRUSH>(COLOR_BTNFACE + 1);
    ASSERT_NE(RegisterClass(&wc), 0);
    parent = CreateWindowEx(0, "ControlParent", "Controles", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    headless::Pump();
  }
  void TearDown() override { ResetPlatform(); }

  // The id goes in the menu argument, which is what a child window uses it for. Notices sent
  // during creation are recorded too.
  HWND Make(const char* cls, DWORD style, int x, int y, int w, int h, const char* text = "",
            int id = 7, DWORD exStyle = 0) {
    HWND c = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                            parent, HandleFrom<HMENU>(uintptr_t(id)), nullptr, nullptr);
    headless::Pump();
    return c;
  }

  // Screen point of a client point of a child.
  POINT Screen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  void ClickAt(HWND hwnd, int x, int y) {
    POINT p = Screen(hwnd, x, y);
    headless::Click(p.x, p.y);
    headless::Pump();
  }

  int Count(UINT msg, UINT code) const {
    int n = 0;
    for (const Note& note : Notes()) n += note.msg == msg && note.code == code;
    return n;
  }
  std::vector<UINT> Codes(UINT msg) const {
    std::vector<UINT> out;
    for (const Note& note : Notes()) {
      if (note.msg == msg) out.push_back(note.code);
    }
    return out;
  }

  static std::string Text(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    // One byte more than the length leaves room for the terminator, which the resize removes:
    // "Dos" needs 4 bytes and ends as 3.
    std::string s(size_t(n) + 1, '\0');
    GetWindowText(hwnd, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
  }

  HWND parent = nullptr;
};

}  // namespace tarn::win::testing
