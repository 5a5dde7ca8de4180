/*
 * Keeps one shared console cursor, starting at row 0, column 0.
 */
#include "lib/console/cursor.h"

namespace tarn {

ConsoleCursor& consoleCursor() {
  static ConsoleCursor cursor;
  return cursor;
}

}  // namespace tarn
