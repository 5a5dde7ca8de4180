/*
 * Keeps a graphic's name as either a text or a number and exposes it to xBase code as the Name
 * property. Each setter clears the other form, so at most one is in force.
 */
#include "gui/core/graphic.h"

#include "object/classtable.h"
#include "vm/stack.h"

namespace tarn::gui {

// A hook set with a null context is not called either.
void TGraphic::Changed() {
  if (hook_ && hookContext_) hook_(hookContext_, this);
}

void TGraphic::SetNameText(const std::string& text) {
  nameText_ = text;
  nameId_ = 0;
}

void TGraphic::SetNameId(int32_t id) {
  nameText_.clear();
  nameId_ = id;
}

TGraphic* TGraphic::assignSource(uint16_t* status) {
  TObject* other = ObjectParam(1);
  // Classes are compared as xBase classes, so an object of a derived class is refused too.
  if (!other || !self() || classOf(*ParamItem(1)) != classOf(*self())) {
    *status = RaiseGuiError(GUI_ERROR_ARGUMENT);
    return nullptr;
  }
  return static_cast<TGraphic*>(other);
}

uint16_t TGraphic::nameGetter() {
  // Number 0 means no number: after SetNameId(0) the property reads as an empty text.
  if (nameId_) {
    ReturnInt32(nameId_);
  } else {
    ReturnText(nameText_.data(), uint32_t(nameText_.size()));
  }
  return 0;
}

uint16_t TGraphic::nameSetter() {
  Item value = *ParamItem(1);
  if (isString(value)) {
    SetNameText(std::string(ParamText(1), ParamTextLength(1)));
  } else if (isNumeric(value)) {
    SetNameId(ParamInt32(1));
  }
  // A value that is neither text nor number leaves the name alone, yet is still returned as the
  // assignment's result.
  ReturnItem(value);
  return 0;
}

void TGraphic::RegisterMethods(uint16_t cls) {
  TObject::RegisterMethods(cls);
  AddNativeProperty(cls, "Name", &detail::methodCall<&TGraphic::nameGetter>,
                    &detail::methodCall<&TGraphic::nameSetter>);
}

}  // namespace tarn::gui
