// A fresh headless display per test and a window class that records its messages.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/win.h"

namespace tarn::win::testing {

// Gives each test a started headless platform and two window classes whose procedure logs its
// messages. RecordingProc appends each message to the one shared Recorder, lets the hook answer it
// and otherwise passes it to DefWindowProc; tests read the result through Log and Rec. The
// Recorder outlives a single test, so SetUp empties it before any window is made.
struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

struct Recorder {
  std::vector<Logged> log;
  // Optional per-message behaviour; returns true when it answered (result in *out).
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;

  // A window procedure is a plain function with no test object at hand, so the state has to be
  // reachable globally.
  static Recorder& Get() {
    static Recorder r;
    return r;
  }

  // The messages of interest, in order, for one window (or all windows when hwnd is null).
  std::vector<UINT> messages(HWND hwnd, const std::vector<UINT>& only) const {
    std::vector<UINT> out;
    for (const Logged& l : log) {
      if (hwnd && l.hwnd != hwnd) continue;
      for (UINT m : only) {
        if (m == l.msg) out.push_back(l.msg);
      }
    }
    return out;
  }

  int count(HWND hwnd, UINT msg) const {
    int n = 0;
    for (const Logged& l : log) n += (l.msg == msg && (!hwnd || l.hwnd == hwnd));
    return n;
  }
};

inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Recorder& r = Recorder::Get();
  // Logged before the hook runs, so a message comes ahead of those its handling sends.
  r.log.push_back({hwnd, msg, wParam, lParam});
  LRESULT result = 0;
  if (r.hook && r.hook(hwnd, msg, wParam, lParam, &result)) return result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    Recorder::Get().log.clear();
    Recorder::Get().hook = nullptr;
    WNDCLASS wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "TestWindow";
    wc.style = CS_DBLCLKS;
    wc.hbrBackground = HandleFrom<HBRUSH>(COLOR_WINDOW + 1);
    ASSERT_NE(RegisterClass(&wc), 0);
    // The second class differs only in its name and in lacking CS_DBLCLKS.
    wc.lpszClassName = "PlainWindow";
    wc.style = 0;
    ASSERT_NE(RegisterClass(&wc), 0);
  }

  void TearDown() override {
    // A hook may hold references to the test's locals, which are gone by now, so it is dropped
    // before the platform is torn down.
    Recorder::Get().hook = nullptr;
    ResetPlatform();
  }

  HWND TopLevel(int x = 100, int y = 100, int w = 300, int h = 200, DWORD style = WS_VISIBLE,
                const char* cls = "TestWindow") {
    return CreateWindowEx(0, cls, "Top", WS_OVERLAPPEDWINDOW | style, x, y, w, h, nullptr,
                          nullptr, nullptr, nullptr);
  }

  HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = WS_VISIBLE,
             DWORD exStyle = 0, int id = 1, const char* cls = "TestWindow") {
    return CreateWindowEx(exStyle, cls, "Child", WS_CHILD | style, x, y, w, h, parent,
                          HandleFrom<HMENU>(uintptr_t(id)), nullptr, nullptr);
  }

  std::vector<Logged>& Log() { return Recorder::Get().log; }
  Recorder& Rec() { return Recorder::Get(); }
};

}  // namespace tarn::win::testing
