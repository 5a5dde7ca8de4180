// Fonts for PDF pages. The font is measured at a height of 2000 logical units; every metric
// goes into the PDF in 1/1000 em:
//
//   font dictionary   Type /Font, Subtype /TrueType, BaseFont /<full name>, FontDescriptor,
//                     Encoding /WinAnsiEncoding, FirstChar 32, LastChar 255, Widths [224],
//                     Name /Fn
//   descriptor        Type, FontName, Flags (4 symbol, 32 text), FontBBox [l b r t],
//                     ItalicAngle (degrees), Ascent, Descent, CapHeight 666, StemV 87,
//                     FontFile2 when embedded
//   font file         the TrueType data (a subset of code page 1252's 224 characters), Length1
//
// Fonts are not embedded when their outlines are PostScript (CFF) or their licence bits forbid
// embedding (0x0002), subsetting (0x0100) or allow bitmaps only (0x0200).
#include "pdf/font.h"

#include <hb-subset.h>

#include <cmath>
#include <memory>

#include "pdf/doc.h"
#include "platform/win.h"
#include "platform/win/palette.h"
#include "text/cp1252.h"

namespace tarn::pdf {

using namespace tarn::win;

namespace {

constexpr int kMeasureHeight = 2000;
constexpr UINT kNoEmbedding = 0x0002 | 0x0100 | 0x0200;

bool IsCollection(const std::string& data) { return data.compare(0, 4, "ttcf") == 0; }

int PerMille(double v, double em) { return int(std::lround(v * 1000.0 / em)); }

}  // namespace

std::string SubsetFont(const std::string& data, int index) {
  if (data.empty() || index < 0) return "";
  hb_blob_t* blob = hb_blob_create(data.data(), unsigned(data.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  if (unsigned(index) >= hb_face_count(blob)) {
    hb_blob_destroy(blob);
    return "";
  }
  hb_face_t* face = hb_face_create(blob, unsigned(index));
  hb_blob_destroy(blob);
  std::string out;
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (input && hb_face_get_glyph_count(face) > 0) {
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (int c = 32; c < 256; c++) hb_set_add(unicodes, CodePointOf1252(uint8_t(c)));
    if (hb_face_t* subset = hb_subset_or_fail(face, input)) {
      hb_blob_t* result = hb_face_reference_blob(subset);
      unsigned length = 0;
      const char* bytes = hb_blob_get_data(result, &length);
      if (bytes && length > 0) out.assign(bytes, length);
      hb_blob_destroy(result);
      hb_face_destroy(subset);
    }
  }
  if (input) hb_subset_input_destroy(input);
  hb_face_destroy(face);
  return out;
}

namespace {

// The file data to embed, or empty when the font must not or cannot be embedded.
std::string EmbeddableData(HDC dc, const OUTLINETEXTMETRIC& otm) {
  if (otm.otmHasCff || (otm.otmfsType & kNoEmbedding)) return "";
  DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
  if (size == GDI_ERROR || size == 0) return "";
  std::string data(size, '\0');
  if (GetFontData(dc, 0, 0, data.data(), size) != size) return "";
  int index = GetFontFaceIndex(dc, nullptr);
  std::string subset = SubsetFont(data, index);
  if (!subset.empty()) return subset;
  // A whole file serves only when it holds this one face.
  return IsCollection(data) ? "" : data;
}

}  // namespace

TPdfFontValue* CreatePdfFont(TPdfDoc& doc, const std::string& face, bool bold, bool italic,
                             const std::string& pdfName) {
  std::string full = face + (bold && italic ? " Bold Italic" : bold ? " Bold" : italic ? " Italic" : "");
  auto* font = doc.Register(std::make_unique<TPdfFontValue>(&doc.xref(), full, pdfName));
  TPdfDictValue* desc = doc.NewDict();
  desc->AddName("Type", "FontDescriptor");
  desc->AddName("FontName", full);

  HFONT hfont = CreateFont(-kMeasureHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, 0, 0,
                           DEFAULT_CHARSET, 0, 0, 0, 0, face.substr(0, LF_FACESIZE - 1).c_str());
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, hfont);
  TEXTMETRIC tm;
  GetTextMetrics(screen, &tm);
  OUTLINETEXTMETRIC otm;
  bool outline = GetOutlineTextMetrics(screen, sizeof otm, &otm) != 0;
  ABC abc[224];
  bool haveWidths = GetCharABCWidths(screen, 32, 255, abc) != 0;
  std::string embed = outline ? EmbeddableData(screen, otm) : "";
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(hfont);

  const double em = kMeasureHeight;
  auto widths = std::make_unique<TPdfArrayValue>();
  // The pitch bit is set for variable-pitch fonts.
  bool variable = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
  int blank = haveWidths ? PerMille(abc[0].abcA + double(abc[0].abcB) + abc[0].abcC, em) : 0;
  for (int i = 0; i < 224; i++) {
    int w = haveWidths ? PerMille(abc[i].abcA + double(abc[i].abcB) + abc[i].abcC, em) : 0;
    widths->AddInt(variable ? w : blank);
  }

  desc->AddInt("Flags", tm.tmCharSet == SYMBOL_CHARSET ? 4 : 32);
  auto box = std::make_unique<TPdfArrayValue>();
  if (outline) {
    box->AddInt(PerMille(otm.otmrcFontBox.left, em));
    box->AddInt(PerMille(otm.otmrcFontBox.bottom, em));
    box->AddInt(PerMille(otm.otmrcFontBox.right, em));
    box->AddInt(PerMille(otm.otmrcFontBox.top, em));
  } else {
    for (int v : {0, -250, 1000, 1000}) box->AddInt(v);
  }
  desc->Add("FontBBox", std::move(box));
  double angle = outline ? otm.otmItalicAngle / 10.0 : 0;
  if (angle == std::floor(angle)) {
    desc->AddInt("ItalicAngle", int(angle));
  } else {
    desc->AddReal("ItalicAngle", angle);
  }
  // The ascent and descent that lay out lines (the horizontal header's), not the typographic ones.
  font->ascent = PerMille(tm.tmAscent, em);
  font->descent = -PerMille(tm.tmDescent, em);
  font->cellToEm = tm.tmAscent + tm.tmDescent > 0 ? em / (tm.tmAscent + tm.tmDescent) : 1;
  desc->AddInt("Ascent", int(font->ascent));
  desc->AddInt("Descent", int(font->descent));
  desc->AddInt("CapHeight", 666);
  desc->AddInt("StemV", 87);
  if (!embed.empty()) {
    auto* file = doc.Register(std::make_unique<TPdfStreamValue>(&doc.xref()));
    file->Append(embed);
    file->dict().AddInt("Length1", int32_t(embed.size()));
    desc->AddRef("FontFile2", file);
  }

  font->AddName("Type", "Font");
  font->AddName("Subtype", "TrueType");
  font->AddName("BaseFont", full);
  font->AddRef("FontDescriptor", desc);
  font->AddName("Encoding", "WinAnsiEncoding");
  font->AddInt("FirstChar", 32);
  font->AddInt("LastChar", 255);
  font->Add("Widths", std::move(widths));
  font->AddName("Name", pdfName);
  doc.fonts().push_back(font);
  return font;
}

}  // namespace tarn::pdf
