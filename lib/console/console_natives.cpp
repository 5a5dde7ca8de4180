// QOUT, QQOUT (the ? and ?? commands), OUTSTD and OUTERR.
#include <string>

#include "lib/console/cursor.h"
#include "lib/datenum/display.h"
#include "vm/console.h"
#include "vm/native.h"

namespace tarn {

// The parameters shown as ? shows them, separated by one blank.
static std::string parametersText() {
  std::string text;
  int count = ParamCount();
  for (int n = 1; n <= count; ++n) {
    if (n > 1) text += ' ';
    if (const Item* item = ParamItem(n)) DisplayText(*item, true, text);
  }
  return text;
}

static void writeOut(const std::string& text) {
  consoleOut(text.data(), text.size());
  consoleCursor().col += int(text.size());
}

static uint16_t QOut() {
  // a line end on standard output is a bare line feed
  consoleOut("\n", 1);
  ConsoleCursor& cursor = consoleCursor();
  ++cursor.row;
  cursor.col = 0;
  writeOut(parametersText());
  ReturnNil();
  return STATUS_OK;
}

static uint16_t QQOut() {
  writeOut(parametersText());
  ReturnNil();
  return STATUS_OK;
}

static uint16_t OutStd() {
  std::string text = parametersText();
  consoleOut(text.data(), text.size());
  ReturnNil();
  return STATUS_OK;
}

static uint16_t OutErr() {
  // one write, so the diagnostic box shows the whole line
  std::string text = parametersText();
  if (!text.empty()) diagnosticWrite(text.data(), text.size());
  ReturnNil();
  return STATUS_OK;
}

}  // namespace tarn

TARN_MODULE(console_natives) = {
    {},
    TARN_NATIVE("QOUT", tarn::QOut),
    TARN_NATIVE("QQOUT", tarn::QQOut),
    TARN_NATIVE("OUTSTD", tarn::OutStd),
    TARN_NATIVE("OUTERR", tarn::OutErr),
};
