// Fonts of a PDF: a TrueType font dictionary with its widths, descriptor and embedded subset.
#pragma once

#include <string>

#include "pdf/object.h"

namespace tarn::pdf {

class TPdfDoc;

// The font dictionary; created through CreatePdfFont, registered in the document.
class TPdfFontValue : public TPdfDictValue {
 public:
  TPdfFontValue(const TPdfObjectMgr* objects, std::string fullName, std::string pdfName)
      : TPdfDictValue(objects), fullName(std::move(fullName)), pdfName(std::move(pdfName)) {}
  std::string fullName;  // face name plus " Bold", " Italic" or " Bold Italic"
  std::string pdfName;   // F0, F1, ... in the pages' Font resources
  double ascent = 0;     // 1/1000 em, for placing text
  double descent = 0;
  double cellToEm = 1;   // em height over cell height (ascent plus descent)
};

// Creates, registers and describes a font of face (code page 1252) with the given style.
TPdfFontValue* CreatePdfFont(TPdfDoc& doc, const std::string& face, bool bold, bool italic,
                             const std::string& pdfName);

// A TrueType font reduced to the 224 characters 32-255 of code page 1252, reachable through a
// (3,1) cmap; index picks the face of a collection. Empty when the font cannot be subset.
std::string SubsetFont(const std::string& data, int index);

}  // namespace tarn::pdf
