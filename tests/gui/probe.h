// A small native class for the binding's tests: a number, a text, a logical, an event with
// by-reference arguments, a method that calls back through SetBounds, owned children.
#pragma once

#include <string>

#include "gui/core/binding.h"
#include "gui/core/tobject.h"

namespace tarn::gui::testing {

class TProbe : public TOwnedObject {
 public:
  TProbe() { className = "TProbe"; }
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;

  int32_t value = 0;
  std::string name;
  bool flag = false;
  int32_t left = 0, top = 0, width = 0, height = 0;
  Event onFire;
  Event onDestroy;

  uint16_t fire();       // Fire(nKey) -> "<nKey after> <lGo after>"
  uint16_t setLeft();    // Move(nLeft): sends SetBounds with the other three unchanged
  uint16_t setBounds();  // SetBounds(l, t, w, h)
  uint16_t owned();      // number of owned children
};

uint16_t ProbeClassFunction();

}  // namespace tarn::gui::testing
