/*
 * Tests and measures identifiers with plain ASCII ranges, independent of the case tables. IsName
 * judges a whole text and allows blanks around the name, while ScanName measures a name at the
 * very start of a text. They use different first-character tests, because only IsName accepts @
 * (64).
 */
#include "lib/nation/names.h"

#include "vm/symbol.h"

namespace tarn {

static bool isNameStart(unsigned char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 64 && c <= 90);
}
static bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
static bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }
static bool isScanStart(unsigned char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsName(const char* text, size_t length) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < length && isBlank(s[i])) ++i;
  if (i == length || !isNameStart(s[i])) return false;
  while (i < length && isNameChar(s[i])) ++i;
  while (i < length && isBlank(s[i])) ++i;
  // Anything left after the trailing blanks refuses the text, so " total " passes and "a b" does
  // not.
  return i == length;
}

size_t ScanName(const char* text, size_t length) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  if (length == 0 || !isScanStart(s[0])) return 0;
  size_t i = 1;
  while (i < length && i < size_t(kNameMax) && (isScanStart(s[i]) || (s[i] >= '0' && s[i] <= '9')))
    ++i;
  return i;
}

}  // namespace tarn
