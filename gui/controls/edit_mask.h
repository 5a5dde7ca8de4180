// The masked edit's engine: a typed value shown through a picture, and every keystroke,
// paste and cut checked against the picture's template position by position.  It keeps the
// text and the selection itself; the edit control copies them to and from its window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vm/item.h"

namespace tarn {

// The edited value: its type letter ('C', 'D', 'L' or 'N') and, for 'C', its bytes; the other
// types keep their Item (never a collectable one).
struct MaskValue {
  char type = 'C';
  std::string chars;
  Item scalar{};

  static MaskValue character(std::string_view text);
  static MaskValue number(const Item& n);
  static MaskValue date(int32_t dayNumber);
  static MaskValue logical(bool b);
};

class EditMask {
 public:
  EditMask();  // 64 blanks under the empty picture

  void setPicture(std::string_view picture);
  void setValue(MaskValue value);  // parses the picture for it and shows it
  const MaskValue& value() const { return value_; }
  const std::string& picture() const { return picture_; }

  const std::string& text() const { return text_; }
  int selStart() const { return start_; }
  int selEnd() const { return end_; }
  std::string selectedText() const;
  // Takes the window's text and selection (the user may have moved the caret).
  void sync(std::string_view text, int start, int end);
  void select(int start, int end);  // clamped to the text; end -1 is the end of the text

  const std::string& editTemplate() const { return template_; }
  const std::string& displayPicture() const { return display_; }
  size_t maskLength() const { return template_.size(); }
  int decimals() const { return decimals_; }
  bool european() const { return european_; }

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool b) { readOnly_ = b; }
  bool focused() const { return focused_; }

  // Focus arrives: a number shows its edit template; selectAll selects the whole text.
  void focus(bool selectAll);
  // Focus leaves: the text is read back and a number shows its display picture.
  void blur();
  // Whether the focus may leave.  Logicals and numbers are normalised; an impossible date is
  // refused and selected.
  bool validate();

  // Editing.  Each answers whether the text changed (the value is then read back already).
  bool type(uint8_t c);  // backspace (8) included; other control characters are dropped
  bool backspace() { return type(8); }
  bool del();
  bool paste(std::string_view text);  // character by character, through the mask
  bool cut(std::string* removed);     // the selection; its text into removed

  void readBack();  // text to value, keeping the type

 private:
  enum class Input { Character, Delete };

  void parse();
  void show();
  std::string format(std::string_view tmpl) const;
  bool accepts(size_t p, Input in, uint8_t c) const;
  bool removeSelection(int& p);
  bool maskInput(Input in, uint8_t c);
  void apply(size_t p, Input in, uint8_t c);
  void applyDate(size_t p, Input in, uint8_t c);
  void applyNumber(size_t p, Input in, uint8_t c);
  void setText(std::string text, int caret);
  char decimalChar() const { return european_ ? ',' : '.'; }

  MaskValue value_;
  std::string picture_;
  std::string template_;  // one character per text position
  std::string display_;   // numbers: the template with its thousands separators
  int decimals_ = 0;
  bool negative_ = false;
  bool upper_ = false;
  bool letters_ = false;
  bool european_ = false;
  bool readOnly_ = false;
  bool focused_ = false;
  std::string text_;
  int start_ = 0;
  int end_ = 0;
};

// A number's text made readable by VAL: scanning from the right, the first decimal character
// ("," under the European convention, else ".") is the point unless a thousands character comes
// first; the thousands characters go.
std::string NormaliseNumberText(std::string_view text, bool european);

}  // namespace tarn
