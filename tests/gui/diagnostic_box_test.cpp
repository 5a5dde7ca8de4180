/*
 * Checks when the diagnostic message box becomes available: neither at first nor after the
 * headless platform starts, but as soon as a backend that reports a display is installed. A
 * message shown from then on goes through that backend into a string owned by the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/headless/headless.h"
#include "vm/console.h"

namespace tarn {
namespace {

// A display whose message boxes are recorded instead of shown.
class RecordingDisplay : public win::Backend {
 public:
  explicit RecordingDisplay(std::string* shown) : shown_(shown) {}
  uint64_t now() override { return 0; }
  void pump() override {}
  void wait(uint64_t) override {}
  win::SIZE screenSize() override { return {1024, 768}; }
  void windowChanged(win::HWND) override {}
  void windowRaised(win::HWND) override {}
  void windowDestroyed(win::HWND) override {}
  void present(win::HWND, cairo_surface_t*) override {}
  void captureChanged(bool) override {}
  void cursorChanged(win::HCURSOR) override {}
  // Returning 1, the value of IDOK, answers the box at once, so the caller does not wait.
  int messageBox(win::HWND, const char* text, const char* caption, win::UINT) override {
    *shown_ += std::string(caption) + ": " + text + "\n";
    return 1;
  }
  bool hasDisplay() const override { return true; }

 private:
  std::string* shown_;
};

TEST(DiagnosticBox, ConsoleRunsKeepStandardErrorUntilADisplayArrives) {
  EXPECT_FALSE(messageBoxInstalled());
  headless::Start();
  EXPECT_FALSE(messageBoxInstalled());

  std::string shown;
  win::InstallBackend(std::make_unique<RecordingDisplay>(&shown));
  ASSERT_TRUE(messageBoxInstalled());
  showMessageBox("Fallo", "Error", 0x10);
  EXPECT_EQ(shown, "Error: Fallo\n");

  // Both resets come while `shown` still exists, because the installed display keeps a pointer to
  // it.
  setMessageBoxHook(nullptr);
  win::ResetPlatform();
}

}  // namespace
}  // namespace tarn
