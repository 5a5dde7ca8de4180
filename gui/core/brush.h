// TBrush and TPen: colour and style (and a pen's width) ending in shared GDI handles.
#pragma once

#include "gui/core/gdicache.h"
#include "gui/core/graphic.h"

namespace tarn::gui {

class TBrush : public TGraphic {
 public:
  TBrush() { className = "TBrush"; }
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;

  win::HBRUSH handle();
  // BrushHook reads this after a change and copies it into the owning control's color, so the two
  // stay equal.
  int32_t color() const { return attributes_.color; }
  uint8_t style() const { return attributes_.style; }
  // TWinControl::brushObject calls this before it installs BrushHook, so the first colour comes
  // from the control without being reported back to it.
  void setColor(int32_t v);
  void setStyle(int32_t v);
  void assign(const TBrush& other);

 private:
  void change(const BrushAttributes& next);
  // Goes through handle() rather than record_, so it can't be const; the result is narrowed to 32
  // bits.
  int32_t handleNumber() { return int32_t(win::HandleValue(handle())); }
  // Widens the stored byte to the int32_t that setStyle takes, so a getter and setter pair agree
  // on one type.
  int32_t styleNumber() const { return attributes_.style; }
  uint16_t assignMethod();

  BrushAttributes attributes_;
  // Null until a shared record is held.
  BrushRecord* record_ = nullptr;
};

class TPen : public TGraphic {
 public:
  TPen() { className = "TPen"; }
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;

  win::HPEN handle();
  int32_t color() const { return attributes_.color; }
  int32_t width() const { return attributes_.width; }
  uint8_t style() const { return attributes_.style; }
  void setColor(int32_t v);
  void setWidth(int32_t v);
  void setStyle(int32_t v);
  void assign(const TPen& other);

 private:
  void change(const PenAttributes& next);
  int32_t handleNumber() { return int32_t(win::HandleValue(handle())); }
  int32_t styleNumber() const { return attributes_.style; }
  uint16_t assignMethod();

  PenAttributes attributes_;
  PenRecord* record_ = nullptr;
};

}  // namespace tarn::gui
