/*
 * Keeps the attributes of a brush or pen together with an acquired record that holds the GDI
 * handle. Setters copy the attributes, alter one field and pass the copy to change(), which swaps
 * the record and then calls Changed(). The two classes follow the same steps, and Destroy gives
 * the record back before the base class is torn down.
 */
#include "gui/core/brush.h"

#include "platform/win.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

// ---- TBrush ----

void TBrush::Create(TOwnedObject* owner) {
  TGraphic::Create(owner);
  attributes_ = BrushAttributes{};
  ReleaseBrush(record_);
  record_ = AcquireBrush(attributes_);
}

void TBrush::Destroy() {
  ReleaseBrush(record_);
  record_ = nullptr;
  TGraphic::Destroy();
}

HBRUSH TBrush::handle() {
  // Destroy leaves record_ null, so a handle asked for without a record acquires one from the
  // current attributes.
  if (!record_) record_ = AcquireBrush(attributes_);
  return static_cast<HBRUSH>(record_->handle);
}

void TBrush::change(const BrushAttributes& next) {
  // A handle fetched earlier belongs to the record released here, so callers must ask handle()
  // again after a change. Changed() comes last, when the attributes and record already agree.
  ReleaseBrush(record_);
  attributes_ = next;
  record_ = AcquireBrush(attributes_);
  Changed();
}

void TBrush::setColor(int32_t v) {
  if (v == attributes_.color) return;
  BrushAttributes next = attributes_;
  next.color = v;
  change(next);
}

void TBrush::setStyle(int32_t v) {
  // The low byte alone counts: 257 is compared and stored as 1, so it changes nothing when the
  // style is already 1.
  if (uint8_t(v) == attributes_.style) return;
  BrushAttributes next = attributes_;
  next.style = uint8_t(v);
  change(next);
}

// Unlike the setters, this makes no equality test, so Changed() runs even when both brushes have
// the same attributes.
void TBrush::assign(const TBrush& other) { change(other.attributes_); }

uint16_t TBrush::assignMethod() {
  uint16_t status = 0;
  TGraphic* other = assignSource(&status);
  if (!other) return status;
  // The cast needs assignSource to have answered a brush; on null its status goes back and the
  // receiver stays unchanged.
  assign(*static_cast<TBrush*>(other));
  ReturnItem(selfOrNil());
  return 0;
}

void TBrush::RegisterMethods(uint16_t cls) {
  TGraphic::RegisterMethods(cls);
  Method<&TBrush::assignMethod>(cls, "Assign");
  NumberProperty<&TBrush::color, &TBrush::setColor>(cls, "Color");
  NumberProperty<&TBrush::handleNumber>(cls, "Handle");
  NumberProperty<&TBrush::styleNumber, &TBrush::setStyle>(cls, "Style");
}

// ---- TPen ----

void TPen::Create(TOwnedObject* owner) {
  TGraphic::Create(owner);
  attributes_ = PenAttributes{};
  ReleasePen(record_);
  record_ = AcquirePen(attributes_);
}

void TPen::Destroy() {
  ReleasePen(record_);
  record_ = nullptr;
  TGraphic::Destroy();
}

HPEN TPen::handle() {
  if (!record_) record_ = AcquirePen(attributes_);
  return static_cast<HPEN>(record_->handle);
}

void TPen::change(const PenAttributes& next) {
  ReleasePen(record_);
  attributes_ = next;
  record_ = AcquirePen(attributes_);
  Changed();
}

void TPen::setColor(int32_t v) {
  if (v == attributes_.color) return;
  PenAttributes next = attributes_;
  next.color = v;
  change(next);
}

void TPen::setWidth(int32_t v) {
  // Setting the present width again keeps the record and its handle and does not call Changed().
  if (v == attributes_.width) return;
  PenAttributes next = attributes_;
  next.width = v;
  change(next);
}

void TPen::setStyle(int32_t v) {
  if (uint8_t(v) == attributes_.style) return;
  PenAttributes next = attributes_;
  next.style = uint8_t(v);
  change(next);
}

void TPen::assign(const TPen& other) { change(other.attributes_); }

uint16_t TPen::assignMethod() {
  uint16_t status = 0;
  TGraphic* other = assignSource(&status);
  if (!other) return status;
  assign(*static_cast<TPen*>(other));
  ReturnItem(selfOrNil());
  return 0;
}

void TPen::RegisterMethods(uint16_t cls) {
  TGraphic::RegisterMethods(cls);
  Method<&TPen::assignMethod>(cls, "Assign");
  NumberProperty<&TPen::color, &TPen::setColor>(cls, "Color");
  // With no setter given, assigning to Handle meets the read-only refusal.
  NumberProperty<&TPen::handleNumber>(cls, "Handle");
  NumberProperty<&TPen::styleNumber, &TPen::setStyle>(cls, "Style");
  NumberProperty<&TPen::width, &TPen::setWidth>(cls, "Width");
}

}  // namespace tarn::gui
