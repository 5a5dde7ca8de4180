// A started runtime for tests that run macro code, and a way to run it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vm/item.h"

namespace tarn::testing {

// Runs code (END_PROC appended) on the outermost frame; answers the status and
// leaves what POP_RETURN stored in the ReturnSlot.
uint16_t runCode(std::vector<uint8_t> code);

// The value of &text, or of text under another in-line opcode applied to it.
// The error block breaks with the error's SUBCODE, so a failure answers that
// number with the status 0xFFFF.
struct Evaluation {
  uint16_t status;
  Item value;
};
Evaluation evalMacro(const std::string& text);

// The value as ? shows it (logicals as .T./.F.), or "<status>" after an error:
// "<1449>" for the syntax error.
std::string shown(const Evaluation& e);
std::string evalShown(const std::string& text);

// A macro text and how its value shows; expectShown checks a table of them.
struct ShownCase {
  const char* text;
  const char* shown;
};
void expectShown(const std::vector<ShownCase>& cases);

// Makes name a PUBLIC holding the value of the macro text valueText.
void setMemvar(const std::string& name, const std::string& valueText);

}  // namespace tarn::testing
