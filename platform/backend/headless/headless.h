// The in-memory display: a virtual screen and clock, scripted input and PNG snapshots.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/win/types.h"

namespace tarn::headless {

std::unique_ptr<win::Backend> MakeBackend(int width, int height);

// Installs a fresh headless display (ending every window) with its clock at zero.
void Start(int width = 1024, int height = 768);

void AdvanceClock(uint32_t ms);
uint64_t Now();

void MouseMove(int x, int y);  // screen coordinates
void MouseDown(int x, int y, bool right = false);
void MouseUp(int x, int y, bool right = false);
void Click(int x, int y, bool right = false);
void Wheel(int x, int y, int delta);
void KeyDown(int vk);
void KeyUp(int vk);
void KeyPress(int vk);
void TypeText(const std::string& text);  // code page 1252, as key presses

// Files dropped at a screen point (code page 1252 paths).
void DropFiles(int x, int y, const std::vector<std::string>& paths);

// Called when a message loop waits with nothing queued and no timer: the hook may inject
// input or post messages and return true; without a hook (or when it returns false) the
// waiting loop gets WM_QUIT, so that a loop nothing can ever wake does not hang.
void SetIdleHook(std::function<bool()> hook);

// Called first whenever a message loop waits (timerDue: the next timer, UINT64_MAX for none);
// true when it queued input or moved the clock itself.  Used by scripted input.
void SetInputScript(std::function<bool(uint64_t timerDue)> step);

// Plays a file of input steps, one per line ("#" starts a comment):
//   key NAME | down NAME | up NAME      a key (A-Z, 0-9, CTRL, SHIFT, ALT, F1-F12, TAB, RETURN,
//                                        ESCAPE, SPACE, APPS, UP, DOWN, LEFT, RIGHT)
//   click X Y [right] | move X Y         the pointer, in screen coordinates
//   wait MS                              virtual time passes; timers due meanwhile fire
//   snapshot PATH                        the composed screen as a PNG
//   close                                the window manager's close button of the active window
// Each step waits until the program is idle.  After the last step the program gets WM_QUIT,
// so a script can never leave it running.  False when the file cannot be read or a line is
// not understood (nothing is played then).
bool PlayInputScript(const std::string& path, std::string* error);

// Dispatches everything pending, timers included up to the current virtual time.
void Pump();

// The screen as composed from the visible top-level windows.
win::COLORREF ScreenPixel(int x, int y);
bool SnapshotScreen(const std::string& path);
bool SnapshotWindow(win::HWND hwnd, const std::string& path);

// Message boxes: answered at once (scripted answers first, else the default button).
void AnswerNextMessageBox(int id);
const std::vector<std::string>& MessageBoxLog();

}  // namespace tarn::headless
