// Fuzzes the masked edit: any picture and value, then keys, deletions, pastes, cuts,
// selections and focus moves.  While focused the text never outgrows the mask, the value
// never changes its type, and once the focus leaves the text is TRANSFORM of the value.
#include <cstdlib>
#include <string>

#include "gui/controls/edit_mask.h"
#include "lib/datenum/settings.h"
#include "lib/picture/picture.h"
#include "tests/fuzz/item_input.h"

namespace {

using namespace tarn;

const char* const kDateFormats[] = {"MM/DD/YY", "DD/MM/YYYY", "YYYY.MM.DD", "DD-MM-YY"};

MaskValue readValue(FuzzInput& in) {
  switch (in.byte() % 4) {
    case 0: return MaskValue::character(in.text(in.byte() % 80));
    case 1: return MaskValue::date(in.raw<int32_t>() % 4000000);
    case 2: return MaskValue::logical(in.byte() & 1);
    default: {
      FuzzText unused;
      Item n = readItem(in, unused);
      if (!isNumeric(n)) n = intItem(in.raw<int16_t>());
      return MaskValue::number(n);
    }
  }
}

std::string trimmed(std::string s, bool left) {
  if (left) {
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  } else {
    size_t last = s.find_last_not_of(' ');
    s.resize(last == std::string::npos ? 0 : last + 1);
  }
  return s;
}

// What the edit must show for its value with the focus elsewhere: TRANSFORM of it.
std::string unfocusedText(const EditMask& m) {
  const MaskValue& v = m.value();
  std::string out;
  switch (v.type) {
    case 'C':  // the typed text is the value itself
      return v.chars;
    case 'D':
      FormatWithPicture(v.scalar, "", out);
      return trimmed(out, false);
    case 'L':
      FormatWithPicture(v.scalar, "@ " + m.editTemplate(), out);
      return trimmed(out, true);
    default:
      FormatWithPicture(v.scalar, (m.european() ? "@E " : "@ ") + m.displayPicture(), out);
      return trimmed(out, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  uint8_t format = in.byte();
  SetDateFormat(kDateFormats[format % 4]);
  EditMask m;
  m.setPicture(in.text(in.byte() % 40));
  m.setValue(readValue(in));
  const char type = m.value().type;
  m.setReadOnly(in.byte() % 8 == 0);
  m.focus(in.byte() & 1);
  for (int steps = 0; steps < 200; ++steps) {
    uint8_t op = in.byte();
    switch (op % 9) {
      case 0: case 1: case 2: m.type(in.byte()); break;
      case 3: m.del(); break;
      case 4: m.paste(in.text(in.byte() % 16)); break;
      case 5: m.cut(nullptr); break;
      case 6: m.select(int8_t(in.byte()), int8_t(in.byte())); break;
      case 7:
        if (m.validate()) {
          m.blur();
          if (m.text() != unfocusedText(m)) std::abort();
          m.focus(in.byte() & 1);
        }
        break;
      default: m.backspace(); break;
    }
    if (m.value().type != type) std::abort();
    if (m.focused() && m.text().size() > m.maskLength()) std::abort();
    if (m.selStart() < 0 || m.selStart() > m.selEnd() || m.selEnd() > int(m.text().size()))
      std::abort();
  }
  return 0;
}
