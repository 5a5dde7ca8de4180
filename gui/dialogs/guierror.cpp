// _GUIERROR(nKind): raises the library's error of that kind for the boxes written in xBase.
#include "gui/core/guierror.h"
#include "image/module.h"
#include "vm/native.h"

namespace tarn::gui {
namespace {

uint16_t GuiErrorFunction() {
  ReturnNil();
  return RaiseGuiError(uint16_t(ParamInt32(1)));
}

}  // namespace

TARN_MODULE(gui_dialogs_error) = {{}, TARN_NATIVE("_GUIERROR", GuiErrorFunction)};

}  // namespace tarn::gui
