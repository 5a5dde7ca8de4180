/*
 * Formats a value in three passes that share one Formatting record. ParsePicture splits the
 * picture into switches and a template, prepareSource turns the value into plain text sized to
 * that template, and merge lays the text and the template together into the output. Then decorate
 * adds what depends on the finished text: parentheses, CR or DB, blanking, justification and the
 * swap of day and month. The passes must run in this order, since the first sizes the text merge
 * consumes and the last works on whole positions of the result.
 */
#include "lib/picture/picture.h"

#include <algorithm>

#include "lib/datenum/characters.h"
#include "lib/datenum/datetext.h"
#include "lib/datenum/display.h"
#include "lib/datenum/numtext.h"
#include "lib/datenum/settings.h"
#include "lib/nation/casetables.h"
#include "lib/nation/texts.h"

namespace tarn {

namespace {

enum class ValueKind { Number, Date, Logical, Character };

struct Formatting {
  ValueKind kind = ValueKind::Number;
  uint16_t switches = 0;
  std::string_view tmpl;
  std::string source;
  int sign = 0;  // of a number
  // tmpl may be a view into this array, so a Formatting must stay where it is once its date
  // template is set.
  char dateTemplate[kDateFormatMax + 1] = {};

  bool has(uint16_t s) const { return (switches & s) != 0; }
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSymbol(ValueKind kind, char c) {
  uint8_t u = ToUpper(uint8_t(c));
  switch (kind) {
    case ValueKind::Number:
    case ValueKind::Date:
      return u == '9' || u == '#' || u == '*' || (CharClass(u) & CHAR_CURRENCY);
    case ValueKind::Logical:
      return u == 'L' || u == '#' || u == 'Y';
    case ValueKind::Character:
      return u == '9' || u == '#' || u == 'A' || u == 'L' || u == 'N' || u == 'X' || u == 'Y' ||
             u == '!';
  }
  return false;
}

size_t countSymbols(ValueKind kind, std::string_view tmpl) {
  return size_t(std::count_if(tmpl.begin(), tmpl.end(), [&](char c) { return isSymbol(kind, c); }));
}

uint16_t switchOf(uint8_t letter) {
  switch (letter) {
    case '!': return PICTURE_UPPER;
    case '(': return PICTURE_PARENS_FIRST;
    case ')': return PICTURE_PARENS_NEAR;
    case 'B': return PICTURE_LEFT;
    case 'C': return PICTURE_CREDIT;
    case 'X': return PICTURE_DEBIT;
    case 'Z': return PICTURE_ZERO_BLANK;
    case 'D': return PICTURE_DATE;
    case 'E': return PICTURE_EUROPEAN;
    case 'R': return PICTURE_INSERT;
    case 'A': return PICTURE_ALPHA;
    case 'K': return PICTURE_KILL;
    case 'S': return PICTURE_MIN_LENGTH;
  }
  return 0;
}

void prepareNumber(Formatting& f, const Item& value) {
  double x = numberOf(value);
  f.sign = x < 0 ? -1 : (x > 0 ? 1 : 0);
  // The minus sign is dropped because decorate shows it as parentheses or DB; f.sign keeps the
  // original sign for that.
  if (x < 0 && f.has(PICTURE_DEBIT | PICTURE_PARENS_FIRST | PICTURE_PARENS_NEAR)) x = -x;
  int width = 0;
  int decimals = 0;
  if (!f.tmpl.empty()) {
    size_t point = f.tmpl.find('.');
    std::string_view before = f.tmpl.substr(0, point);
    int after = point == std::string_view::npos
                    ? 0
                    : int(countSymbols(ValueKind::Number, f.tmpl.substr(point + 1)));
    // One more place is for the point: "9,999.99" has four symbols before it and two after, so
    // width is 4 + 3 = 7 with 2 decimals. The comma gets no place, as merge inserts it.
    width = int(countSymbols(ValueKind::Number, before)) + (after > 0 ? after + 1 : 0);
    decimals = after;
  } else {
    NumberDisplay layout = DisplayLayout(value);
    width = layout.width;
    decimals = layout.decimals;
  }
  width = std::min(width, kNumberTextMax);
  if (decimals + 1 == width && x >= 0 && x < 1) {
    // no leading zero: .50 rather than 0.50
    f.source.resize(size_t(width) + 1);
    // Template ".99" gives width 3 and 2 decimals. The value 0.5 is written one wider as "0.50",
    // and dropping the first character leaves ".50" in the planned width.
    NumberToText(f.source.data(), width + 1, decimals, x);
    f.source.erase(0, 1);
    return;
  }
  f.source.resize(size_t(std::max(width, 0)));
  NumberToText(f.source.data(), width, decimals, x);
}

void prepareSource(Formatting& f, const Item& value, std::string_view characters) {
  switch (f.kind) {
    case ValueKind::Number:
      prepareNumber(f, value);
      return;
    case ValueKind::Date: {
      char text[kDateFormatMax + 1];
      f.source.assign(text, DateToText(value.v.i, text));
      return;
    }
    case ValueKind::Logical:
      f.source = value.v.i ? "T" : "F";
      return;
    case ValueKind::Character: {
      f.source = characters;
      if (f.tmpl.empty()) return;
      // With PICTURE_INSERT literals use up no source characters, so only symbols count; otherwise
      // each literal covers one. "99-99" thus takes four characters of "12345" with R and all five
      // without.
      size_t limit = f.has(PICTURE_INSERT) ? countSymbols(f.kind, f.tmpl) : f.tmpl.size();
      if (limit < f.source.size()) f.source.resize(limit);
      return;
    }
  }
}

// A "," of a number's template: a separator after digits, else the fill or sign carries on.
void putNumberComma(const Formatting& f, size_t t, std::string& out) {
  // In a number each template position yields one output character, so t equals out.size() here.
  // The caller's check that out is not empty makes the looks back at out[j - 1] and f.tmpl[t - 1]
  // valid.
  size_t j = out.size();
  char previous = out[j - 1];
  if (isDigit(previous)) {
    out += f.has(PICTURE_EUROPEAN) ? '.' : ',';
  } else if (previous == '+' || previous == '-') {
    out += previous;
    // The sign moves right to stay next to the digits: -123 under "9,999" has "-" in out when the
    // comma comes, which becomes " -" and ends as " -123".
    out[j - 1] = (j < 2 || f.tmpl[t - 2] == '$') ? ' ' : out[j - 2];
  } else {
    out += f.tmpl[t - 1] == '$' ? ' ' : previous;
  }
}

// Here i walks the source and t the template, and the loop ends with the source. Every turn writes
// one character, but not every turn consumes one.
void merge(const Formatting& f, std::string& out) {
  const std::string& src = f.source;
  size_t i = 0;
  size_t t = 0;
  bool number = f.kind == ValueKind::Number;
  for (; i < src.size(); ++t) {
    // Past the end of the template the source goes on as if under "#", so an empty template copies
    // it whole.
    char tc = t < f.tmpl.size() ? f.tmpl[t] : '#';
    if (t < f.tmpl.size() && !isSymbol(f.kind, tc)) {
      if (number && tc == '.') {
        out += f.has(PICTURE_EUROPEAN) ? ',' : '.';
        // The source has its own point at this place, which is consumed along with the template's.
        ++i;
      } else if (number && tc == ',' && !out.empty()) {
        putNumberComma(f, t, out);
      } else {
        out += tc;
        // A literal covers a source character unless PICTURE_INSERT is set: "12345" under "99-99"
        // gives "12-45", but "12-34" with R.
        if (!number && !f.has(PICTURE_INSERT)) ++i;
      }
      continue;
    }
    uint8_t symbol = ToUpper(uint8_t(tc));
    char s = src[i++];
    if (symbol == 'Y') {
      out += (CharClass(uint8_t(s)) & CHAR_YES) ? kYesNoText[0] : kYesNoText[2];
    } else if ((symbol == '*' || (CharClass(symbol) & CHAR_CURRENCY)) && s == ' ') {
      // Leading blanks of a number are filled with the symbol: 5 under "***9" is "   5" in the
      // source and "***5" in the result.
      out += char(symbol);
    } else if (f.has(PICTURE_EUROPEAN) && number && s == '.') {
      out += ',';
    } else if (f.has(PICTURE_UPPER) || symbol == '!') {
      out += char(ToUpper(uint8_t(s)));
    } else {
      out += s;
    }
  }
  // Overlaid text ends with its source, so "ab" under "AAAA" stays "ab". With R the rest of the
  // template follows, symbols as blanks: "12" under "99-99" becomes "12-  ".
  if (!f.has(PICTURE_INSERT) && !number) return;
  for (; t < f.tmpl.size(); ++t) out += isSymbol(f.kind, f.tmpl[t]) ? ' ' : f.tmpl[t];
}

void putParentheses(const Formatting& f, std::string& out) {
  if (f.has(PICTURE_PARENS_FIRST)) {
    if (out.empty()) out += '(';
    else out[0] = '(';
  } else {
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) first = out.size();
    // The parenthesis takes the place of the last leading blank: "   5" becomes "  (5)".
    if (first > 0) out[first - 1] = '(';
    else out.insert(out.begin(), '(');  // no blank to take: keep every digit
  }
  out += ')';
}

void leftJustify(const Formatting& f, std::string& out) {
  // A "(" in the first position stays put and only the text after it moves: "(  5)" becomes "(5)
  // ".
  size_t start = f.sign < 0 && f.has(PICTURE_PARENS_FIRST) ? 1 : 0;
  if (start >= out.size()) return;
  size_t first = out.find_first_not_of(' ', start);
  if (first == std::string::npos) return;
  size_t blanks = first - start;
  out.erase(start, blanks);
  out.append(blanks, ' ');
}

void decorate(const Formatting& f, std::string& out) {
  bool number = f.kind == ValueKind::Number;
  if (number && f.sign < 0 && f.has(PICTURE_PARENS_FIRST | PICTURE_PARENS_NEAR))
    putParentheses(f, out);
  if (number && f.has(PICTURE_CREDIT) && f.sign > 0) out += " CR";
  else if (number && f.has(PICTURE_DEBIT) && f.sign < 0) out += " DB";
  // Blanks replace the text at equal length. The test is on the value itself, so 0.001 shown as
  // 0.00 is not blanked.
  if (number && f.has(PICTURE_ZERO_BLANK) && f.sign == 0) out.assign(out.size(), ' ');
  // This comes after the suffixes, so that they move along with the digits: "  5 CR" becomes "5 CR
  // ".
  if (f.has(PICTURE_LEFT)) leftJustify(f, out);
  if (!number && f.has(PICTURE_EUROPEAN) && out.size() >= 5) {
    // Exchanges the first two characters with the fourth and fifth: "12/31/2024" becomes
    // "31/12/2024".
    std::swap(out[0], out[3]);
    std::swap(out[1], out[4]);
  }
}

bool kindOf(const Item& value, ValueKind& kind) {
  if (isNumeric(value)) kind = ValueKind::Number;
  else if (isDate(value)) kind = ValueKind::Date;
  else if (isLogical(value)) kind = ValueKind::Logical;
  else if (isString(value)) kind = ValueKind::Character;
  else return false;
  return true;
}

}  // namespace

PictureFunctions ParsePicture(std::string_view picture) {
  PictureFunctions functions;
  if (picture.empty() || picture[0] != '@') {
    functions.tmpl = picture;
    return functions;
  }
  // In "@S12! XX" the functions end at the first blank, giving minimum length 12, the upper-case
  // switch and template "XX".
  size_t i = 1;
  for (; i < picture.size() && !isBlank(picture[i]); ++i) {
    uint8_t letter = ToUpper(uint8_t(picture[i]));
    functions.switches |= switchOf(letter);
    if (letter != 'S') continue;
    uint32_t length = 0;
    // All digits are consumed, but length stops growing once it reaches the bound; below it, times
    // ten plus nine still fits 32 bits.
    for (; i + 1 < picture.size() && isDigit(picture[i + 1]); ++i)
      if (length < 0x10000000) length = length * 10 + uint32_t(picture[i + 1] - '0');
    functions.minLength = length;
  }
  // Just one blank separates the parts; further blanks belong to the template.
  if (i < picture.size()) ++i;
  functions.tmpl = picture.substr(i);
  return functions;
}

bool FormatWithPicture(const Item& value, std::string_view picture, std::string& out) {
  Formatting f;
  if (!kindOf(value, f.kind)) return false;
  std::string_view characters = f.kind == ValueKind::Character ? CharacterBytes(value) : "";
  PictureFunctions functions = ParsePicture(picture);
  f.switches = functions.switches;
  f.tmpl = functions.tmpl;
  bool number = f.kind == ValueKind::Number;
  // The date template replaces whatever template the picture had, also for characters and logicals
  // under D or E.
  if (f.kind == ValueKind::Date || f.has(PICTURE_DATE) || (f.has(PICTURE_EUROPEAN) && !number))
    f.tmpl = std::string_view(f.dateTemplate, DateTemplate(f.dateTemplate));
  prepareSource(f, value, characters);
  // merge reads back what it has written and takes an empty out as the start of the template, so
  // old contents must go first.
  out.clear();
  merge(f, out);
  decorate(f, out);
  // The result is cut to this size, and the zero bytes added for S<n> cannot take it further
  // either.
  size_t bufferSize = std::max<size_t>({size_t(kNumberTextMax), picture.size(),
                                        f.kind == ValueKind::Character ? characters.size() : 0});
  if (out.size() > bufferSize) out.resize(bufferSize);
  if (functions.minLength > out.size())
    out.resize(std::min<size_t>(functions.minLength, bufferSize), '\0');
  return true;
}

}  // namespace tarn
