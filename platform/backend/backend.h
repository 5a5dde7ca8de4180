// What the window manager needs from a display: a clock, native top-level windows, events.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/win/types.h"

namespace tarn::win {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual uint64_t now() = 0;                      // milliseconds
  virtual void pump() = 0;                         // native events into the raw input queue
  virtual void wait(uint64_t timerDue) = 0;        // until input arrives or the timer is due
  virtual SIZE screenSize() = 0;
  virtual void windowChanged(HWND hwnd) = 0;       // a top-level window's state or geometry
  virtual void windowRaised(HWND hwnd) = 0;
  virtual void windowDestroyed(HWND hwnd) = 0;
  virtual void present(HWND hwnd, cairo_surface_t* pixels) = 0;
  virtual void captureChanged(bool captured) = 0;
  virtual void cursorChanged(HCURSOR cursor) = 0;
  virtual int messageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
  virtual bool hasDisplay() const { return false; }  // a person can see and answer it
  virtual void iconChanged(HWND hwnd) {}            // WM_SETICON on a top-level window
};

// The headless backend is installed on first use when no other was chosen.
Backend& CurrentBackend();
void InstallBackend(std::unique_ptr<Backend> backend);

// True once a backend with a real display is installed (not the headless one).
bool DisplayInstalled();
// Runs the callback whenever a backend with a real display is installed.
void WhenDisplayInstalled(void (*callback)());

// The answer a message box gives when nobody can click it: its default button.
int DefaultMessageBoxAnswer(UINT type);

// The IDC_* picture a cursor handle shows.
int SystemCursorKind(HCURSOR cursor);

// Ends every window, timer, queued message and class, and forgets the clipboard, the registry,
// pending drops and global blocks, for a fresh start (tests).
void ResetPlatform();

}  // namespace tarn::win
