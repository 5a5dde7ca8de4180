/*
 * Works out a page's size in tenths of a millimetre from printer settings, and finds a paper code
 * for a given size. Both directions scan one constant table, so no state is kept between calls.
 * PageSizeOf prefers explicit dimensions, falls back on the code lookup, and applies the
 * orientation last.
 */
#include "platform/print/devmode.h"

#include <cstdlib>
#include <utility>

namespace tarn::win {
namespace {

struct PaperRow {
  int code;
  int width;   // tenths of a millimetre
  int length;
};

// The paper codes the printer object offers, with their sizes.
constexpr PaperRow kPapers[] = {
    {1, 2159, 2794},  {3, 2794, 4318},  {4, 4318, 2794},  {5, 2159, 3556},  {6, 1397, 2159},
    {7, 1841, 2667},  {8, 2970, 4200},  {9, 2100, 2970},  {11, 1480, 2100}, {12, 2570, 3640},
    {13, 1820, 2570}, {14, 2159, 3302}, {15, 2150, 2750}, {24, 4318, 5588}, {25, 5588, 8636},
    {26, 8636, 11176}, {27, 1100, 2200}, {28, 1620, 2290}, {29, 3240, 4580}, {30, 2290, 3240},
    {31, 1140, 1620}, {32, 1140, 2290}, {33, 2500, 3530}, {34, 1760, 2500}, {35, 1760, 1250},
    {36, 1100, 2300}, {37, 984, 1905},  {38, 920, 1650},  {39, 3778, 2794}, {40, 2159, 3048},
    {41, 2159, 3302},
};

}  // namespace

// An unknown code returns false and leaves size untouched.
bool PaperSizeOf(int paperCode, PaperSize* size) {
  for (const PaperRow& row : kPapers) {
    if (row.code != paperCode) continue;
    size->width = row.width;
    size->length = row.length;
    return true;
  }
  return false;
}

int PaperCodeOfSize(int width, int length) {
  // The first pass tries the whole table upright, within 1 mm a side, before any turned match. So
  // 4318 by 2794 gives code 4; testing both ways row by row would stop at code 3. Equal sizes give
  // the earlier row: 2159 by 3302 is 14, not 41.
  for (const PaperRow& row : kPapers) {
    if (std::abs(row.width - width) <= 10 && std::abs(row.length - length) <= 10) return row.code;
  }
  for (const PaperRow& row : kPapers) {
    if (std::abs(row.width - length) <= 10 && std::abs(row.length - width) <= 10) return row.code;
  }
  return 0;
}

bool PageSizeOf(const DEVMODE& settings, PaperSize* size) {
  PaperSize paper;
  // Both dimensions must be flagged and positive; one alone is ignored in favour of the paper
  // code.
  bool custom = (settings.dmFields & DM_PAPERLENGTH) && (settings.dmFields & DM_PAPERWIDTH) &&
                settings.dmPaperLength > 0 && settings.dmPaperWidth > 0;
  if (custom) {
    paper.width = settings.dmPaperWidth;
    paper.length = settings.dmPaperLength;
  } else if (!(settings.dmFields & DM_PAPERSIZE) || !PaperSizeOf(settings.dmPaperSize, &paper)) {
    return false;
  }
  bool landscape = (settings.dmFields & DM_ORIENTATION) && settings.dmOrientation == DMORIENT_LANDSCAPE;
  if (landscape) std::swap(paper.width, paper.length);
  *size = paper;
  return true;
}

}  // namespace tarn::win
