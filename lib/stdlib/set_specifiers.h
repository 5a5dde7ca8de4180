// The numbers of the settings SET(n, [x]) reads and changes: the SET commands
// compile to SET calls with these numbers, and set.ch gives them to programs
// under their _SET_ names. The values are the family's conventional ones.
#pragma once

namespace tarn {

enum SetSpecifier : int {
  SET_EXACT = 1,
  SET_FIXED = 2,
  SET_DECIMALS = 3,
  SET_DATEFORMAT = 4,
  SET_EPOCH = 5,
  SET_PATH = 6,
  SET_DEFAULT = 7,
  SET_EXCLUSIVE = 8,
  SET_SOFTSEEK = 9,
  SET_UNIQUE = 10,
  SET_DELETED = 11,
  SET_CANCEL = 12,
  SET_DEBUG = 13,
  SET_TYPEAHEAD = 14,
  SET_COLOR = 15,
  SET_CURSOR = 16,
  SET_CONSOLE = 17,
  SET_ALTERNATE = 18,
  SET_ALTFILE = 19,
  SET_DEVICE = 20,
  SET_EXTRA = 21,
  SET_EXTRAFILE = 22,
  SET_PRINTER = 23,
  SET_PRINTFILE = 24,
  SET_MARGIN = 25,
  SET_BELL = 26,
  SET_CONFIRM = 27,
  SET_ESCAPE = 28,
  SET_INSERT = 29,
  SET_EXIT = 30,
  SET_INTENSITY = 31,
  SET_SCOREBOARD = 32,
  SET_DELIMITERS = 33,
  SET_DELIMCHARS = 34,
  SET_WRAP = 35,
  SET_MESSAGE = 36,
  SET_MCENTER = 37,
  SET_SCROLLBREAK = 38,
  SET_COUNT = 38,  // the highest specifier
};

// What kind of value a setting holds.
enum class SetKind { Logical, Number, Text };

// The kind of value of specifier n (1..SET_COUNT).
constexpr SetKind setKindOf(int n) {
  switch (n) {
    case SET_DECIMALS: case SET_EPOCH: case SET_TYPEAHEAD: case SET_CURSOR: case SET_MARGIN:
    case SET_MESSAGE:
      return SetKind::Number;
    case SET_DATEFORMAT: case SET_PATH: case SET_DEFAULT: case SET_COLOR: case SET_ALTFILE:
    case SET_DEVICE: case SET_EXTRAFILE: case SET_PRINTFILE: case SET_DELIMCHARS:
      return SetKind::Text;
    default:
      return SetKind::Logical;
  }
}

}  // namespace tarn
