/*
 * Exercises the edit mask on its own, without a window or a runtime. A test gives an EditMask a
 * picture and a value, focuses it, sends keys, selections or clipboard text, and reads back the
 * text, caret and value. The mask has two faces: a display text while unfocused and an editing
 * text while focused, with validate and blur leading from one to the other. The date format is a
 * shared setting that shapes date masks, so the fixture sets it before and after each test.
 */
#include "gui/controls/edit_mask.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/datenum/datetext.h"
#include "lib/datenum/daynumber.h"
#include "lib/datenum/numtext.h"
#include "lib/datenum/settings.h"

namespace tarn {
namespace {

// Keys of a case: characters as typed; \b is backspace, \x7f delete, < the caret home,
// > the caret to the end, } the caret one position right, * select all.
void press(EditMask& m, std::string_view keys) {
  for (char k : keys) {
    switch (k) {
      case '\x7f': m.del(); break;
      case '<': m.select(0, 0); break;
      case '>': m.select(int(m.text().size()), int(m.text().size())); break;
      // An end of -1 stands for the end of the text.
      case '*': m.select(0, -1); break;
      case '}': m.select(m.selEnd() + 1, m.selEnd() + 1); break;
      // The cast keeps characters above 127 from turning negative on the way in.
      default: m.type(uint8_t(k));
    }
  }
}

// The number is read from text so that it carries the decimals written there: "3.25" has two, and
// its default template ends in ".99".
MaskValue number(const char* text) {
  return MaskValue::number(ValueOfText(text, std::char_traits<char>::length(text)));
}

class EditMaskTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDateFormat("MM/DD/YY"); }
  void TearDown() override { SetDateFormat("MM/DD/YY"); }
};

TEST_F(EditMaskTest, DefaultTemplatesFollowTheValue) {
  struct Case {
    const char* name;
    MaskValue value;
    const char* tmpl;
  } cases[] = {
      {"character", MaskValue::character("abcd"), "XXXX"},
      {"date", MaskValue::date(0), "99/99/99"},
      {"logical", MaskValue::logical(true), "L"},
      {"integer", MaskValue::number(intItem(42)), "99999999999"},
      {"wide integer", MaskValue::number(intItem(42, 12)), "9999999999999"},
      {"decimals", number("3.25"), "9999999999.99"},
      {"wide decimals", MaskValue::number(doubleItem(1.5, 16, 1)), "99999999999999.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditMask m;
    // No picture is set, so the template comes from the value alone. An integer of width 12 gets
    // thirteen positions, one more than its width, while the double of width 16 with one decimal
    // gets sixteen, point included.
    m.setValue(c.value);
    EXPECT_EQ(m.editTemplate(), c.tmpl);
  }
  EditMask blanks;  // the control's own start: 64 blanks
  EXPECT_EQ(blanks.maskLength(), 64u);
  EXPECT_EQ(blanks.text(), "");
}

// An empty picture means the value's default template, so "Edit1" allows five characters and "hola
// mundo" stops at "hola ". For "<}4" on "1.5", the caret stands at 1 before the point, the 4 makes
// "14.5", and the caret skips the point to 3. In the ".50" case two deletes remove 1 and 2, and
// the third meets the point and does nothing.
TEST_F(EditMaskTest, TypingUnderAPicture) {
  struct Case {
    const char* name;
    const char* picture;
    MaskValue value;
    const char* keys;
    const char* text;
    int caret;
  } cases[] = {
      {"! alone upper-cases and stops at the value's length", "@!",
       MaskValue::character("abc       "), ">defghijklmnop", "ABCDEFGHIJ", 10},
      {"the demonstration's Edit1 holds five characters", "", MaskValue::character("Edit1"),
       "*hola mundo", "hola ", 5},
      {"A function refuses digits and punctuation", "@A", MaskValue::character("    "),
       "a1b.c", "abc", 3},
      {"A template takes letters only", "AAAA", MaskValue::character(""), "x9y", "xy", 2},
      {"template ! upper-cases its position only", "!XX", MaskValue::character(""), "abc",
       "Abc", 3},
      {"delete at an A position is refused", "AAA", MaskValue::character("abc"), "<\x7f", "abc",
       0},
      {"delete at an N position is refused", "NNN", MaskValue::character("ab1"), "<\x7f", "ab1",
       0},
      {"delete at an X position removes", "XXX", MaskValue::character("abc"), "<\x7f", "bc", 0},
      {"backspace at the start does nothing", "XXX", MaskValue::character("abc"), "<\b", "abc",
       0},
      {"backspace removes before the caret", "XXX", MaskValue::character("abc"), ">\b\b", "a",
       1},
      {"control characters are dropped", "XXXX", MaskValue::character(""), "a\tb\x01\x1b", "ab",
       2},
      {"typing over a selection replaces it", "XXXX", MaskValue::character("abcd"), "*z", "z",
       1},
      {"numbers refuse a minus without - in the template", "999", number("12"), "<-", "12", 0},
      {"a leading - accepts a minus at position 0", "-99", number("12"), "<-", "-12", 1},
      {"a minus elsewhere is refused", "-99", number("12"), ">-", "12", 2},
      {"+ is accepted and ignored", "999", number("12"), "<+", "12", 0},
      {"the integer part full refuses digits", "99.9", number("12.3"), "<5", "12.3", 0},
      {"a digit before the point skips over it", "999.9", number("1.5"), "<}4", "14.5", 3},
      {"the decimal part full refuses digits", "999.9", number("1.5"), ">7", "1.5", 3},
      {"typing the point moves after it", "999.99", number("12.5"), "<.", "12.50", 3},
      {"deleting the point does nothing", "999.99", number("12.5"), "<\x7f\x7f\x7f", ".50", 0},
      {"a selection keeps the decimal point", "999.99", number("12.5"), "*\b", ".", 0},
      {"numbers without decimals lose the whole selection", "9999", number("123"), "*\b", "",
       0},
      {"dates overwrite and skip separators", "", MaskValue::date(0), "<122526", "12/25/26", 8},
      {"date delete leaves a blank", "", MaskValue::date(DayNumber(25, 12, 1926)), "<\x7f",
       " 2/25/26", 0},
      {"backspace stops at a date separator", "", MaskValue::date(DayNumber(25, 12, 1926)),
       "<}}}\b", "12/25/26", 3},
      {"a date selection becomes blanks", "", MaskValue::date(DayNumber(25, 12, 1926)), "*\b",
       "  /  /  ", 0},
      {"logical L upper-cases y", "", MaskValue::logical(false), "*y", "Y", 1},
      {"logical L refuses other letters", "", MaskValue::logical(false), "*q", "", 0},
      {"logical Y refuses t", "Y", MaskValue::logical(false), "*t", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditMask m;
    m.setPicture(c.picture);
    m.setValue(c.value);
    // false focuses without selecting the text, so the keys of the case decide the caret; true
    // selects everything.
    m.focus(false);
    press(m, c.keys);
    EXPECT_EQ(m.text(), c.text);
    EXPECT_EQ(m.selStart(), c.caret);
    // Whatever is typed or refused, the value keeps its type and the text never outgrows the mask.
    EXPECT_EQ(m.value().type, c.value.type);
    EXPECT_LE(m.text().size(), m.maskLength());
  }
}

TEST_F(EditMaskTest, EuropeanNumberFocusedAndUnfocused) {
  EditMask m;
  m.setPicture("@E 999,999.99");
  m.setValue(number("1234.5"));
  EXPECT_EQ(m.text(), "1.234,50");
  m.focus(false);
  EXPECT_EQ(m.text(), "1234,50");
  // The decimal key does not insert a second comma; it moves the caret past the one at index 4.
  m.type(',');
  EXPECT_EQ(m.selStart(), 5);  // after the decimal comma
  m.type('7');
  EXPECT_EQ(m.text(), "1234,50");  // the decimals are full
  // Selecting the 5 makes room: the 7 takes its place and "1234,50" becomes "1234,70", which the
  // same key could not do without a selection.
  m.select(5, 6);
  m.type('7');
  EXPECT_EQ(m.text(), "1234,70");
  m.blur();
  EXPECT_EQ(m.text(), "1.234,70");
  EXPECT_DOUBLE_EQ(numberOf(m.value().scalar), 1234.7);

  EditMask plain;
  plain.setPicture("999,999.99");
  plain.setValue(number("1234.5"));
  EXPECT_EQ(plain.text(), "1,234.50");
  plain.focus(true);
  EXPECT_EQ(plain.text(), "1234.50");
  EXPECT_EQ(plain.selectedText(), "1234.50");
}

// The second argument selects the European reading, where the point groups thousands and the comma
// marks decimals. Grouping marks are dropped and the decimal mark becomes a point.
TEST_F(EditMaskTest, NumberTextIsNormalisedForReading) {
  EXPECT_EQ(NormaliseNumberText("1.234,50", true), "1234.50");
  EXPECT_EQ(NormaliseNumberText("1,234.50", false), "1234.50");
  EXPECT_EQ(NormaliseNumberText("12.345", true), "12345");   // a thousands point comes first
  EXPECT_EQ(NormaliseNumberText("-0,5", true), "-0.5");
}

TEST_F(EditMaskTest, LeavingValidatesByType) {
  // The four-digit year makes the date mask ten characters long; TearDown puts the usual format
  // back.
  SetDateFormat("DD/MM/YYYY");
  EditMask date;
  date.setValue(MaskValue::date(DayNumber(1, 2, 2020)));
  date.focus(false);
  // sync hands the mask a text and selection as a window would hold them, bypassing the checks
  // made on typed keys. That is how an impossible or shortened text gets as far as validate.
  date.sync("31/02/2020", 2, 2);
  EXPECT_FALSE(date.validate());  // an impossible date keeps the focus, all of it selected
  EXPECT_EQ(date.selectedText(), "31/02/2020");
  date.sync("  /  /", 0, 0);
  EXPECT_TRUE(date.validate());  // a blank date may leave
  date.sync("29/02/2020", 0, 0);
  EXPECT_TRUE(date.validate());
  date.blur();
  EXPECT_EQ(date.value().scalar.v.i, DayNumber(29, 2, 2020));

  EditMask logical;
  logical.setValue(MaskValue::logical(true));
  logical.focus(false);
  // An emptied logical is not refused: validate fills in F and the value becomes false.
  logical.sync("", 0, 0);
  EXPECT_TRUE(logical.validate());
  EXPECT_EQ(logical.text(), "F");
  EXPECT_FALSE(logical.value().scalar.v.i);

  EditMask n;
  n.setPicture("@E 9999.99");
  n.setValue(number("0"));
  n.focus(false);
  // validate also completes the text, adding the missing decimal: "12,5" becomes "12,50".
  n.sync("12,5", 0, 0);
  EXPECT_TRUE(n.validate());
  EXPECT_EQ(n.text(), "12,50");
}

TEST_F(EditMaskTest, PasteGoesThroughTheMask) {
  EditMask m;
  m.setPicture("999");
  m.setValue(number("0"));
  // The 0 is selected by the focus, so the paste replaces it. The letter and the minus are
  // dropped, 1, 2 and 3 fill the mask, and the 4 finds no room.
  m.focus(true);
  EXPECT_TRUE(m.paste("1a2-34"));
  EXPECT_EQ(m.text(), "123");
  EXPECT_EQ(numberOf(m.value().scalar), 123);

  EditMask c;
  c.setPicture("@!");
  c.setValue(MaskValue::character("abc"));
  c.focus(true);
  std::string clipboard;
  EXPECT_TRUE(c.cut(&clipboard));
  EXPECT_EQ(clipboard, "ABC");
  EXPECT_EQ(c.text(), "");
  // Cutting emptied the text but not the mask, which still holds three characters. The line break
  // and the tab are dropped and the rest is upper-cased.
  c.paste("x\ny\tz");
  EXPECT_EQ(c.text(), "XYZ");
}

// Read-only blocks each way of changing the text, and the false answers tell the caller that
// nothing happened. Focus and selection still work.
TEST_F(EditMaskTest, ReadOnlyRefusesTypingCutAndPaste) {
  EditMask m;
  m.setValue(MaskValue::character("abc"));
  m.setReadOnly(true);
  m.focus(true);
  std::string clipboard;
  EXPECT_FALSE(m.type('x'));
  EXPECT_FALSE(m.del());
  EXPECT_FALSE(m.paste("xyz"));
  EXPECT_FALSE(m.cut(&clipboard));
  EXPECT_EQ(m.text(), "abc");
  EXPECT_EQ(m.value().chars, "abc");
}

TEST_F(EditMaskTest, SelectionLimits) {
  EditMask m;
  m.setValue(MaskValue::character("abcdef"));
  m.select(2, -1);
  EXPECT_EQ(m.selectedText(), "cdef");
  // An end before the start gives an empty selection at the start, and the ends are not swapped.
  m.select(4, 2);
  EXPECT_EQ(m.selStart(), 4);
  EXPECT_EQ(m.selEnd(), 4);
  // Ends outside the text are pulled in to 0 and 6, so the whole text is selected.
  m.select(-3, 99);
  EXPECT_EQ(m.selectedText(), "abcdef");
}

}  // namespace
}  // namespace tarn
