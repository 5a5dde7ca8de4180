/*
 * Turns p-code into text in one forward pass: an instruction's length says where the next one
 * starts, and its operand format how the bytes after the opcode print. Lines are appended to one
 * string handed down through the recursion, so a codeblock's body lands right below the
 * instruction that holds it.
 */
#include "vm/isa/listing.h"

#include <cstdio>
#include <cstring>

#include "vm/isa/instruction_set.h"

namespace tarn {
namespace {

uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// A quote or backslash gets a backslash before it, and a byte outside 0x20..0x7E becomes a hex
// escape, so a newline prints as \x0A and the text stays on one line.
std::string quotedBytes(const uint8_t* s, size_t n) {
  std::string out = "\"";
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = s[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      out += esc;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

void list(const uint8_t* code, size_t length, const std::vector<std::string>& names,
          const std::string& indent, std::string& out) {
  size_t at = 0;
  char buf[96];
  while (at < length) {
    const uint8_t* p = code + at;
    size_t n = instructionLength(p, length - at);
    std::snprintf(buf, sizeof buf, "%s%04zX  ", indent.c_str(), at);
    out += buf;
    // Without a usable length, stepping a single byte keeps the loop moving and lets the listing
    // go on from the next byte.
    if (n == 0) {
      std::snprintf(buf, sizeof buf, "?? %02X\n", p[0]);
      out += buf;
      ++at;
      continue;
    }
    const InstructionInfo& info = instructionInfo(p[0]);
    out += info.name;
    const uint8_t* o = p + 1;
    switch (info.format) {
      case OperandFormat::None:
        break;
      case OperandFormat::U8:
        std::snprintf(buf, sizeof buf, " %u", o[0]);
        out += buf;
        break;
      case OperandFormat::U8U8:
        std::snprintf(buf, sizeof buf, " %u %u", o[0], o[1]);
        out += buf;
        break;
      case OperandFormat::U16:
        std::snprintf(buf, sizeof buf, " %u", u16At(o));
        out += buf;
        break;
      case OperandFormat::I16:
        std::snprintf(buf, sizeof buf, " %d", int16_t(u16At(o)));
        out += buf;
        break;
      case OperandFormat::Rel: {
        // The offset counts from the end of the instruction: at 0010 with length 3, -5 gives 16 +
        // 3 - 5 = 14, printed as 000E.
        int rel = int16_t(u16At(o));
        std::snprintf(buf, sizeof buf, " %+d -> %04lX", rel, long(at + n) + rel);
        out += buf;
        break;
      }
      case OperandFormat::Sym: {
        uint16_t k = u16At(o);
        std::snprintf(buf, sizeof buf, " %u", k);
        out += buf;
        if (k < names.size() && !names[k].empty()) out += " " + names[k];
        break;
      }
      case OperandFormat::SymPtr: {
        uintptr_t v;
        std::memcpy(&v, o, sizeof v);
        std::snprintf(buf, sizeof buf, " @%lx", static_cast<unsigned long>(v));
        out += buf;
        break;
      }
      case OperandFormat::Str:
        out += " " + quotedBytes(o + 1, o[0]);
        break;
      case OperandFormat::Dbl: {
        double x;
        std::memcpy(&x, o + 2, 8);
        std::snprintf(buf, sizeof buf, " %.17g width %u decimals %u", x, o[0], o[1]);
        out += buf;
        break;
      }
      case OperandFormat::Blk:
        std::snprintf(buf, sizeof buf, " %u bytes\n", u16At(o));
        out += buf;
        // Offsets in the body start again at 0000, and its jump targets count from there too.
        list(o + 2, u16At(o), names, indent + "    ", out);
        at += n;
        continue;
    }
    out += "\n";
    at += n;
  }
}

}  // namespace

std::string disassemble(const uint8_t* code, size_t length, const std::vector<std::string>& names) {
  std::string out;
  list(code, length, names, "", out);
  return out;
}

}  // namespace tarn
