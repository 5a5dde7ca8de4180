// The console statements of line-mode programs: ACCEPT and INPUT (__ACCEPT,
// __ACCEPTSTR), WAIT (__WAIT), CLS and CLEAR (__CLS), EJECT (__EJECT), and SETKEY.
// Input is a line of standard input; UTF-8 is turned into 1252, other bytes kept.
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "lib/console/cursor.h"
#include "lib/datenum/display.h"
#include "text/cp1252.h"
#include "vm/console.h"
#include "vm/native.h"

namespace tarn {
namespace {

constexpr size_t kMaxLine = 65536;  // longer lines are cut; the rest is read and dropped

struct LineInput {
  std::string lastAccepted;
  std::map<int32_t, Item*> keyBlocks;  // SETKEY: one holder per key
};

LineInput& lineInput() {
  static LineInput state;
  return state;
}

// A new line, then the prompt as ? shows it.
void showPrompt(int n) {
  consoleOut("\n", 1);
  ConsoleCursor& cursor = consoleCursor();
  ++cursor.row;
  cursor.col = 0;
  const Item* prompt = ParamItem(n);
  if (!prompt || ItemType(prompt) == 0) return;
  std::string text;
  DisplayText(*prompt, true, text);
  consoleOut(text.data(), text.size());
  cursor.col += int(text.size());
}

std::string readLine() {
  std::string line;
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n')
    if (line.size() < kMaxLine) line += char(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  Cp1252Text t = Cp1252FromUtf8(line.data(), line.size());
  return t.unmappable ? line : t.bytes;  // not UTF-8: already 8-bit text
}

// __ACCEPT([prompt]) -> the line typed
uint16_t Accept() {
  showPrompt(1);
  std::fflush(stdout);
  LineInput& in = lineInput();
  in.lastAccepted = readLine();
  ReturnText(in.lastAccepted.data(), uint32_t(in.lastAccepted.size()));
  return STATUS_OK;
}

// __ACCEPTSTR() -> the last line __ACCEPT read
uint16_t AcceptStr() {
  const std::string& s = lineInput().lastAccepted;
  ReturnText(s.data(), uint32_t(s.size()));
  return STATUS_OK;
}

// __WAIT([prompt]) -> the first character typed ("" for an empty line)
uint16_t Wait() {
  if (ParamCount() >= 1 && ItemType(ParamItem(1)) != 0) {
    showPrompt(1);
  } else {
    static const char kPress[] = "Pulse una tecla para continuar...";
    consoleOut("\n", 1);
    consoleOut(kPress, sizeof kPress - 1);
  }
  std::fflush(stdout);
  std::string line = readLine();
  ReturnText(line.data(), line.empty() ? 0 : 1);
  return STATUS_OK;
}

// __CLS(): clears a terminal (escape sequence); elsewhere only the cursor moves home
uint16_t Cls() {
  if (isatty(STDOUT_FILENO)) consoleOut("\x1b[H\x1b[2J", 7);
  consoleCursor() = {};
  ReturnNil();
  return STATUS_OK;
}

// __EJECT(): a new page on the printer; without printing it does nothing
uint16_t Eject() {
  ReturnNil();
  return STATUS_OK;
}

// SETKEY(nKey, [bAction]) -> the block set before (NIL for none); a block or NIL
// given as second argument replaces it. Nothing calls the blocks: the runtime
// has no INKEY-driven console.
uint16_t SetKey() {
  LineInput& in = lineInput();
  int32_t key = ParamNumber(1);
  auto it = in.keyBlocks.find(key);
  if (it != in.keyBlocks.end()) ReturnItem(*it->second);
  else ReturnNil();
  if (ParamCount() < 2) return STATUS_OK;
  const Item* action = ParamItem(2);
  if (it != in.keyBlocks.end()) {
    ReleaseHolder(it->second);
    in.keyBlocks.erase(it);
  }
  if (action && ItemType(action) == ITEM_BLOCK) in.keyBlocks[key] = NewHolder(action);
  return STATUS_OK;
}

}  // namespace
}  // namespace tarn

TARN_MODULE(console_line_input) = {
    {},
    TARN_NATIVE("__ACCEPT", tarn::Accept),
    TARN_NATIVE("__ACCEPTSTR", tarn::AcceptStr),
    TARN_NATIVE("__WAIT", tarn::Wait),
    TARN_NATIVE("__CLS", tarn::Cls),
    TARN_NATIVE("__EJECT", tarn::Eject),
    TARN_NATIVE("SETKEY", tarn::SetKey),
};
