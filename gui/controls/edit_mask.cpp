/*
 * Turns a picture and a typed value into a template, shows the value as text through it, and turns
 * each edit of that text back into a value. Setting a picture or a value runs parse, show and
 * readBack in that order, since show needs the template and readBack the text. Typing, deletion
 * and paste go through maskInput, which removes the selection, asks accepts about the position,
 * lets apply change the text and reads the value back. Text and template share byte positions, and
 * the value's type letter decides how most steps behave.
 */
#include "gui/controls/edit_mask.h"

#include <algorithm>

#include "lib/datenum/datetext.h"
#include "lib/datenum/display.h"
#include "lib/datenum/numtext.h"
#include "lib/datenum/settings.h"
#include "lib/nation/casetables.h"
#include "lib/picture/picture.h"
#include "vm/gc.h"

namespace tarn {

namespace {

constexpr uint8_t kBackspace = 8;

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool isLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string trimLeft(std::string s) {
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  return s;
}
std::string trimRight(std::string s) {
  size_t last = s.find_last_not_of(' ');
  s.resize(last == std::string::npos ? 0 : last + 1);
  return s;
}

std::string dateTemplate() {
  char buffer[kDateFormatMax + 1];
  return std::string(buffer, DateTemplate(buffer));
}

// A character Item over bytes the caller keeps alive; the collector never sees it.
struct BorrowedText {
  GcBlock block{};
  Item item{};
  explicit BorrowedText(std::string_view text) {
    block.kind = GC_STRING_REF;
    block.chars = const_cast<char*>(text.data());
    block.length = uint32_t(text.size());
    item.type = ITEM_STRING;
    setStringLength(item, uint32_t(text.size()));
    item.v.gc = &block;
  }
};

std::string transform(const Item& value, std::string_view picture) {
  std::string out;
  FormatWithPicture(value, picture, out);
  return out;
}

}  // namespace

MaskValue MaskValue::character(std::string_view text) {
  MaskValue v;
  v.type = 'C';
  v.chars.assign(text);
  return v;
}
MaskValue MaskValue::number(const Item& n) {
  MaskValue v;
  v.type = 'N';
  v.scalar = n;
  return v;
}
MaskValue MaskValue::date(int32_t dayNumber) {
  MaskValue v;
  v.type = 'D';
  v.scalar = dateItem(dayNumber);
  return v;
}
MaskValue MaskValue::logical(bool b) {
  MaskValue v;
  v.type = 'L';
  v.scalar = logicalItem(b);
  return v;
}

std::string NormaliseNumberText(std::string_view text, bool european) {
  char decimal = european ? ',' : '.';
  char thousands = european ? '.' : ',';
  size_t point = std::string::npos;
  // European "1.234,50": the scan from the right meets the comma at index 5 and takes it as the
  // point; the copy then drops the full stop and gives "1234.50". If a thousands character comes
  // first, point stays npos and decimal characters are copied unchanged.
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == thousands) break;
    if (text[i] == decimal) {
      point = i;
      break;
    }
  }
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == point) out += '.';
    else if (text[i] != thousands) out += text[i];
  }
  return out;
}

// With the picture still empty, parse makes one X for each of the 64 blanks, so the value's length
// sets how much can be typed.
EditMask::EditMask() { setValue(MaskValue::character(std::string(64, ' '))); }

void EditMask::setPicture(std::string_view picture) {
  picture_.assign(picture);
  parse();
  show();
  readBack();
}

void EditMask::setValue(MaskValue value) {
  value_ = std::move(value);
  parse();
  show();
  readBack();
}

// Derives the flags, both templates and the decimal count from the picture and the value's type.
// It runs again for every new picture or value, so the old settings are cleared first.
void EditMask::parse() {
  upper_ = letters_ = european_ = negative_ = false;
  decimals_ = 0;
  std::string_view tmpl = picture_;
  if (!tmpl.empty() && tmpl[0] == '@') {
    size_t i = 1;
    for (; i < tmpl.size() && tmpl[i] != ' '; ++i) {
      switch (ToUpper(uint8_t(tmpl[i]))) {
        case '!': upper_ = true; break;
        case 'A': letters_ = true; break;
        case 'E': european_ = true; break;
        case 'S':
          while (i + 1 < tmpl.size() && isDigit(uint8_t(tmpl[i + 1]))) ++i;
          break;
      }
    }
    // i stands on the blank ending the function part, or at the end if there is none, hence the
    // minimum. "@E 999.99" stops at 2, loses 3 characters and leaves "999.99".
    tmpl.remove_prefix(std::min(i + 1, tmpl.size()));
  }
  std::string t(tmpl);
  switch (value_.type) {
    case 'C':
      if (t.empty()) t.assign(value_.chars.size(), 'X');
      break;
    case 'D':
      // TRANSFORM shows a date in the date format whatever the template, so the mask is
      // the date format's too: the text can never outgrow it.
      t = dateTemplate();
      break;
    case 'L':
      if (t.empty()) t.assign(1, 'L');
      break;
    case 'N':
      // a template of thousands separators alone leaves nothing to type into
      if (t.find_first_not_of(',') == std::string::npos) {
        // Width 10 with 2 decimals gives max(7, 10) = 10 nines, a point and two nines, 13 places
        // in all; width 10 without decimals gives 11 nines.
        NumberDisplay layout = DisplayLayout(value_.scalar);
        int width = std::min<int>(layout.width, kNumberTextMax);
        int d = std::min<int>(layout.decimals, kNumberTextMax);
        if (d == 0) {
          t.assign(size_t(std::max(width + 1, 10)), '9');
        } else {
          t.assign(size_t(std::max(width - d - 1, 10)), '9');
          t += '.';
          t.append(size_t(d), '9');
        }
      }
      // A leading minus is a permission, not a literal: "-9,999.99" becomes "99,999.99" with
      // negative_ set, and accepts then takes a minus at position 0.
      if (!t.empty() && t[0] == '-') {
        negative_ = true;
        t[0] = '9';
      }
      // Copied before the commas go: display_ keeps "99,999.99" for the view without focus, while
      // template_ becomes "99999.99" for typing. Its point at 5 of 8 characters leaves 8 - 5 - 1 =
      // 2 decimals.
      display_ = t;
      t.erase(std::remove(t.begin(), t.end(), ','), t.end());
      if (size_t point = t.find('.'); point != std::string::npos)
        decimals_ = int(t.size() - point - 1);
      break;
  }
  if (value_.type != 'N') display_.clear();
  template_ = std::move(t);
}

// The template is given behind an empty function part, so a template that itself starts with
// the function marker is taken literally.
std::string EditMask::format(std::string_view tmpl) const {
  std::string picture = "@ ";
  if (value_.type == 'N' && european_) picture = "@E ";
  picture += tmpl;
  switch (value_.type) {
    case 'C': {
      std::string trimmed = trimRight(value_.chars);
      if (upper_)
        for (char& c : trimmed) c = char(ToUpper(uint8_t(c)));
      // The item only points at the bytes of trimmed, which therefore has to live until transform
      // has built its own string.
      BorrowedText text(trimmed);
      return transform(text.item, picture);
    }
    case 'D':
      return trimRight(transform(value_.scalar, picture));
    case 'L':
    default:  // with E, TRANSFORM exchanges the decimal point and the thousands separators
      return trimLeft(transform(value_.scalar, picture));
  }
}

// Rebuilds the text from value_ with the caret at 0, so text that was not read back before is
// lost.
void EditMask::show() {
  bool unfocusedNumber = value_.type == 'N' && !focused_;
  setText(format(unfocusedNumber ? display_ : template_), 0);
}

void EditMask::setText(std::string text, int caret) {
  text_ = std::move(text);
  caret = std::clamp(caret, 0, int(text_.size()));
  start_ = end_ = caret;
}

std::string EditMask::selectedText() const {
  return text_.substr(size_t(start_), size_t(end_ - start_));
}

void EditMask::sync(std::string_view text, int start, int end) {
  text_.assign(text);
  select(start, end);
}

void EditMask::select(int start, int end) {
  int length = int(text_.size());
  if (end < 0) end = length;
  start_ = std::clamp(start, 0, length);
  // Clamping against start_ instead of 0 keeps start_ <= end_, which selectedText relies on;
  // select(5, 2) in a longer text leaves an empty selection at 5.
  end_ = std::clamp(end, start_, length);
}

void EditMask::readBack() {
  switch (value_.type) {
    case 'C':
      value_.chars = text_;
      return;
    case 'D':
      value_.scalar = dateItem(TextToDate(text_.data(), text_.size()));
      return;
    case 'L': {
      uint8_t first = text_.empty() ? 0 : uint8_t(text_[0]);
      value_.scalar = logicalItem(first == 't' || first == 'T' || first == 'y' || first == 'Y');
      return;
    }
    default: {
      std::string normal = NormaliseNumberText(text_, european_);
      value_.scalar = ValueOfText(normal.data(), normal.size());
      return;
    }
  }
}

void EditMask::focus(bool selectAll) {
  focused_ = true;
  if (value_.type == 'N') show();
  if (selectAll) select(0, -1);
}

// A date or logical typed partly (a blank day digit, a lower-case letter) is shown again the
// way its value reads, so the text without the focus is always the value's own.
void EditMask::blur() {
  // The text must be read before show replaces it, and focused_ must be false by then for a number
  // to take display_.
  readBack();
  focused_ = false;
  if (value_.type != 'C') show();
}

bool EditMask::validate() {
  switch (value_.type) {
    case 'D': {
      bool digits = std::any_of(text_.begin(), text_.end(), [](char c) { return isDigit(c); });
      // A date without digits is blank and passes. With digits, day 0 means the text names no
      // date, so it is all selected for retyping.
      if (!digits || TextToDate(text_.data(), text_.size()) != 0) return true;
      select(0, -1);
      return false;
    }
    case 'L':
      if (text_.empty()) text_.assign(1, 'F');
      else if (text_.size() == 1 && (text_[0] == 'f' || text_[0] == 'n' || text_[0] == 't' ||
                                     text_[0] == 'y'))
        text_[0] = char(ToUpper(uint8_t(text_[0])));
      readBack();
      select(start_, end_);
      return true;
    case 'N':
      readBack();
      setText(format(template_), 0);
      return true;
    default:
      return true;
  }
}

bool EditMask::accepts(size_t p, Input in, uint8_t c) const {
  if (p >= template_.size()) return false;
  bool del = in == Input::Delete;
  char tc = template_[p];
  bool number = value_.type == 'N';
  switch (ToUpper(uint8_t(tc))) {
    case '!':
    case 'X':
      return true;
    case '#':
      return del || isDigit(c) || c == '+' || c == '-' || c == ' ';
    case '9':
      if (del || isDigit(c)) return true;
      if (!number) return false;
      // The point and the comma are let through because applyNumber uses either to move the caret;
      // a plus gets through too but changes nothing there.
      return c == '+' || (c == '-' && negative_ && p == 0) ||
             ((c == '.' || c == ',') && decimals_ > 0);
    case 'A':
      return !del && isLetter(c);
    case 'N':
      return !del && (isLetter(c) || isDigit(c));
    case 'L':
      return del || c == 't' || c == 'T' || c == 'f' || c == 'F' || c == 'y' || c == 'Y' ||
             c == 'n' || c == 'N';
    case 'Y':
      return !del && (c == 'y' || c == 'Y' || c == 'n' || c == 'N');
    case '.':
      // Number text starts at position 0 and need not line up with the template: in "5.25" under
      // "99.99" the digit at 2 falls on the template's point.
      if (number && decimals_ > 0) return del || isDigit(c);
      break;
  }
  // Any other place is a literal, which takes its own character and refuses Delete.
  return !del && uint8_t(tc) == c;
}

// Removes the selection as the type allows; p becomes its start.  False without one.
bool EditMask::removeSelection(int& p) {
  if (start_ >= end_) return false;
  size_t s = size_t(start_), e = size_t(end_);
  std::string t = text_;
  if (value_.type == 'D') {
    // A date keeps its length and separators; the selected digits turn to blanks where they stand.
    for (size_t i = s; i < e; ++i)
      if (isDigit(uint8_t(t[i]))) t[i] = ' ';
  } else if (value_.type == 'N' && decimals_ > 0) {
    // The point survives a selection that covers it: removing "3.4" from "123.45" leaves "125",
    // and putting the point back at 2 gives "12.5".
    bool keepPoint = t.substr(s, e - s).find(decimalChar()) != std::string::npos;
    t.erase(s, e - s);
    if (keepPoint) t.insert(s, 1, decimalChar());
  } else {
    t.erase(s, e - s);
  }
  p = start_;
  setText(std::move(t), p);
  return true;
}

bool EditMask::type(uint8_t c) {
  if (c < 32 && c != kBackspace) return false;
  return maskInput(c == kBackspace ? Input::Delete : Input::Character, c);
}

bool EditMask::del() { return maskInput(Input::Delete, 0); }

bool EditMask::maskInput(Input in, uint8_t c) {
  if (readOnly_) return false;
  std::string before = text_;
  bool backspace = in == Input::Delete && c == kBackspace;
  int p = start_;
  if (removeSelection(p)) {
    // Removing the selection is the whole deletion; going on would also take the character after
    // it.
    if (in == Input::Delete) {
      readBack();
      return text_ != before;
    }
  } else if (backspace) {
    if (p == 0) return false;
    --p;
  }
  bool notLetter = in == Input::Character && letters_ && value_.type == 'C' &&
                   ((c >= 32 && c <= 64) || (c >= 91 && c <= 96) || c > 122);
  if (!notLetter && accepts(size_t(p), in, c)) apply(size_t(p), in, c);
  // Needed even when the character was refused, because the selection it was typed over is already
  // gone.
  readBack();
  return text_ != before;
}

void EditMask::apply(size_t p, Input in, uint8_t c) {
  switch (value_.type) {
    case 'D': applyDate(p, in, c); return;
    case 'N': applyNumber(p, in, c); return;
  }
  std::string t = text_;
  if (in == Input::Delete) {
    if (p < t.size()) t.erase(p, 1);
    setText(std::move(t), int(p));
    return;
  }
  if (value_.type == 'C' && (upper_ || template_[p] == '!')) c = ToUpper(c);
  if (value_.type == 'L' && (c == 't' || c == 'f' || c == 'y' || c == 'n')) c = ToUpper(c);
  t.insert(std::min(p, t.size()), 1, char(c));
  // Typing inserts, and a full text loses its last character: x at 1 in "abcde" under five places
  // gives "axbcd".
  if (t.size() > template_.size()) t.resize(template_.size());
  setText(std::move(t), int(p) + 1);
  return;
}

// Dates are overwritten in place, never inserted into, so the separators keep their positions;
// text that is too short is first padded with blanks.
void EditMask::applyDate(size_t p, Input in, uint8_t c) {
  std::string t = text_;
  if (p >= t.size()) t.resize(p + 1, ' ');
  if (in == Input::Delete) {
    t[p] = ' ';
    setText(std::move(t), int(p));
    return;
  }
  t[p++] = char(c);
  // Steps over a separator: in "12/31", typing at 1 moves the caret to 2, finds the slash and goes
  // on to 3.
  if (p < t.size() && !isDigit(uint8_t(t[p])) && t[p] != ' ') ++p;
  setText(std::move(t), int(p));
  return;
}

void EditMask::applyNumber(size_t p, Input in, uint8_t c) {
  std::string t = text_;
  bool del = in == Input::Delete;
  if (!del && c == '+') return;
  // Nothing may be typed in front of a minus sign, and the point cannot be deleted alone, which
  // would run the whole digits and the decimals together.
  if (p < t.size() && ((!del && t[p] == '-') || (del && t[p] == decimalChar()))) return;
  if (decimals_ > 0) {
    size_t s = t.find(decimalChar());
    if (!del && (c == '.' || c == ',')) {
      setText(std::move(t), s == std::string::npos ? int(t.size()) : int(s) + 1);
      return;
    }
    if (!del && s != std::string::npos) {
      // Under "999.99" the whole part is full when the point is at 3 (6 - 2 = 3 + 1), and the
      // decimals when three characters remain from the point on. A digit for a full part is
      // refused, so it cannot push others out.
      bool integerFull = template_.size() - size_t(decimals_) == s + 1;
      bool decimalsFull = t.size() - s == size_t(decimals_) + 1;
      if ((p <= s && integerFull) || (p > s && decimalsFull)) return;
    }
  }
  if (del) {
    if (p < t.size()) t.erase(p, 1);
    setText(std::move(t), int(p));
    return;
  }
  t.insert(std::min(p, t.size()), 1, char(c));
  if (t.size() > template_.size()) t.resize(template_.size());
  size_t caret = p + 1;
  // A digit typed right before the point carries the caret past it: 3 at 2 in "12.50" gives
  // "123.50" with the caret at 4.
  if (decimals_ > 0 && caret < t.size() && t[caret] == decimalChar()) ++caret;
  setText(std::move(t), int(caret));
  return;
}

bool EditMask::paste(std::string_view text) {
  if (readOnly_) return false;
  bool changed = false;
  // type stands first so that the short circuit never skips a character once something has
  // changed; refused characters are passed over.
  for (char c : text) changed = type(uint8_t(c)) || changed;
  return changed;
}

bool EditMask::cut(std::string* removed) {
  if (readOnly_ || start_ >= end_) return false;
  if (removed) *removed = selectedText();
  std::string before = text_;
  int p = start_;
  removeSelection(p);
  readBack();
  // Cutting just a date's separator fills removed but answers false, since only digits are
  // blanked.
  return text_ != before;
}

}  // namespace tarn
