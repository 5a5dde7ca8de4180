// TFont: a face, height and style ending in a shared GDI font, and a colour for text.
#pragma once

#include "gui/core/gdicache.h"
#include "gui/core/graphic.h"

namespace tarn::gui {

class TFont : public TGraphic {
 public:
  TFont() { className = "TFont"; }
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void SetNameText(const std::string& text) override;
  void SetNameId(int32_t id) override;

  // The attributes every new font starts with: the application's default font.
  static FontAttributes DefaultAttributes();
  static constexpr int32_t kDefaultColor = -9;  // the window-text colour

  win::HFONT handle();
  const FontAttributes& attributes() const { return attributes_; }
  int32_t color() const { return color_; }
  int32_t size() const;

  void setBold(bool v);
  void setItalic(bool v);
  void setUnderline(bool v);
  void setStrikeOut(bool v);
  void setHeight(int32_t v);
  void setSize(int32_t points);
  void setColor(int32_t v);
  void setCharSet(uint8_t v);
  // Sizes in points map to ppi units per inch from now on (the printer's fonts are in
  // 1/2048 inch); the height becomes the default size's at that resolution.
  void usePixelsPerInch(int32_t ppi);
  // Copies every attribute of other (a font), gets the handle anew and calls Changed.
  void assign(const TFont& other);

 private:
  // Releases the record, applies the change, gets a record again, then Changed.
  template <class F>
  void change(F apply);
  bool bold() const { return attributes_.bold; }
  bool italic() const { return attributes_.italic; }
  bool underline() const { return attributes_.underline; }
  bool strikeOut() const { return attributes_.strikeOut; }
  int32_t height() const { return attributes_.height; }
  int32_t handleNumber();
  uint16_t assignMethod();

  FontAttributes attributes_ = DefaultAttributes();
  int32_t color_ = kDefaultColor;
  int32_t pixelsPerInch_ = 96;
  FontRecord* record_ = nullptr;
};

// The screen's pixels per inch (the display's LOGPIXELSY).
int32_t ScreenPixelsPerInch();

}  // namespace tarn::gui
