// Once the program has a display, diagnostics are shown in message boxes; console
// and headless runs keep them on standard error.
#include "platform/backend/backend.h"
#include "platform/win/system.h"
#include "vm/console.h"

namespace tarn {
namespace {

void showDiagnosticBox(const char* text, const char* title, unsigned style) {
  win::MessageBox(nullptr, text, title, style);
}

void useMessageBoxes() { setMessageBoxHook(showDiagnosticBox); }

const bool kDiagnosticBoxWatch = (win::WhenDisplayInstalled(useMessageBoxes), true);

}  // namespace
}  // namespace tarn
