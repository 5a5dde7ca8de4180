/*
 * A small owned object that lets xBase test code exercise property, event, method and ownership
 * bindings. RegisterMethods publishes the members under their xBase names after those of the base
 * class, and the methods read their parameters by position and answer a status, where 0 means
 * success.
 */
#include "tests/gui/probe.h"

#include "gui/core/pointerlist.h"
#include "vm/native.h"

namespace tarn::gui::testing {

// The handler runs first, while the probe still has its events and its base state.
void TProbe::Destroy() {
  EventCall(onDestroy, this).run();
  onFire.clear();
  onDestroy.clear();
  TOwnedObject::Destroy();
}

void TProbe::RegisterMethods(uint16_t cls) {
  TOwnedObject::RegisterMethods(cls);
  NumberProperty<&TProbe::value, &TProbe::value>(cls, "Value");
  TextProperty<&TProbe::name, &TProbe::name>(cls, "Name");
  LogicalProperty<&TProbe::flag, &TProbe::flag>(cls, "Flag");
  NumberProperty<&TProbe::left>(cls, "Left");
  NumberProperty<&TProbe::width>(cls, "Width");
  EventProperty<&TProbe::onFire>(cls, "OnFire");
  EventProperty<&TProbe::onDestroy>(cls, "OnDestroy");
  Method<&TProbe::fire>(cls, "Fire");
  Method<&TProbe::setLeft>(cls, "Move");
  Method<&TProbe::setBounds>(cls, "SetBounds");
  Method<&TProbe::owned>(cls, "Owned");
}

uint16_t TProbe::fire() {
  RefArg key(intItem(ParamInt32(1)));
  RefArg go(logicalItem(true));
  // The handler gets both values by reference and may change them; the text shows what it left,
  // such as "5 T". A failing status is passed on without a result.
  uint16_t status = EventCall(onFire, this).ref(key).ref(go).run();
  if (status) return status;
  std::string out = std::to_string(key.number()) + (go.logical() ? " T" : " F");
  ReturnText(out.data(), uint32_t(out.size()));
  return 0;
}

uint16_t TProbe::setLeft() {
  // Sent by name rather than called directly, so that an xBase class can answer SetBounds itself.
  return MessageCall(this, "SetBounds")
      .number(ParamInt32(1))
      .number(top)
      .number(width)
      .number(height)
      .run();
}

uint16_t TProbe::setBounds() {
  left = ParamInt32(1);
  top = ParamInt32(2);
  width = ParamInt32(3);
  height = ParamInt32(4);
  return 0;
}

uint16_t TProbe::owned() {
  ReturnInt32(owned_ ? owned_->count() : 0);
  return 0;
}

uint16_t ProbeClassFunction() { return ClassFunction<TProbe>(); }

}  // namespace tarn::gui::testing
