/*
 * Decides whether a name fits a mask by walking both strings once and going back only to the
 * latest star, so no recursion is needed.
 */
#include "lib/os/filemask.h"

#include <cstdint>

#include "text/case1252.h"

namespace tarn {

bool hasWildcards(std::string_view mask) {
  return mask.find_first_of("*?") != std::string_view::npos;
}

static bool sameLetter(char a, char b) { return Upper1252(uint8_t(a)) == Upper1252(uint8_t(b)); }

// Iterative glob with one backtrack point: the last "*" seen.
static bool glob(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && sameLetter(mask[m], name[n])))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      // The star takes one more character and the rest of the mask starts over: "*ab" on "aab"
      // fails at the second "a", restarts there and then matches.
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool matchesMask(std::string_view mask, std::string_view name) {
  if (mask == "*.*") return true;
  if (glob(mask, name)) return true;
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return glob(mask.substr(0, mask.size() - 2), name);
  return false;
}

}  // namespace tarn
