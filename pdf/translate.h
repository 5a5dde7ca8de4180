// The translation of a recorded page (an enhanced metafile in units of 1/2048 inch) into the
// content, fonts and images of the current PDF page.
#pragma once

#include <string>
#include <vector>

#include "platform/metafile/metafile.h"

namespace tarn::pdf {

class TPdfDoc;
class TPdfFontValue;

// The drawing state, carried from page to page of one document.
struct PdfDrawState {
  // A page starts with a DC's own objects: the black pen one unit wide and the white brush.
  int penWidth = 1, penStyle = 0;
  uint32_t penColour = 0;
  int brushStyle = 0;
  uint32_t brushColour = 0xFFFFFF;
  TPdfFontValue* font = nullptr;
  double fontSize = 0;  // points
  bool underline = false, strikeOut = false;
  uint32_t textColour = 0;
  uint32_t bkColour = 0, bkMode = 0, textAlign = 0;  // recorded, not used
  double offsetX = 0, offsetY = 0;
  std::vector<std::pair<double, double>> savedOffsets;
  bool haveFont = false;     // a font was selected since the page began
  bool havePoint = false;    // the current point, set by a move or a line
  double pointX = 0, pointY = 0;
};

// A metafile handle's object as the translation keeps it.
struct EmfObject {
  enum Kind { Empty = 0, Font = 1, Brush = 2, Pen = 3 } kind = Empty;
  std::string face;  // code page 1252
  int height = 0;    // the logical font's height (negative: em height; positive: cell height)
  bool bold = false, italic = false, underline = false, strikeOut = false;
  int style = 0;
  int width = 0;
  uint32_t colour = 0;
};
using EmfObjectTable = std::vector<EmfObject>;

class TPdfTranslator {
 public:
  explicit TPdfTranslator(TPdfDoc& doc) : doc_(doc) {}
  // Translates the metafile into the document's current page. A record the translation does
  // not know (or a damaged one) is reported and ends the page's translation.
  void TranslatePage(win::HENHMETAFILE metafile);
  // One record; false stops the page.
  bool Record(const win::ENHMETARECORD* record, int handles);

 private:
  void Select(uint32_t index);
  void SelectFont(const EmfObject& slot);
  void LineAttributes();
  void Shape(bool ellipse, double l, double t, double r, double b);
  void Text(const win::ENHMETARECORD* record);
  void Image(const win::ENHMETARECORD* record);
  std::string P(double x, double y) const;  // a metafile point as PDF coordinates

  TPdfDoc& doc_;
  PdfDrawState st_;
  EmfObjectTable objects_;
  const void* page_ = nullptr;  // the page the state's font was selected on
};

}  // namespace tarn::pdf
