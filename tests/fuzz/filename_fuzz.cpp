// Fuzzes file names: the parts of a split name put together give the name back, and
// file masks match their own name, any name under "*", and letters without case.
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/os/filemask.h"
#include "lib/os/filename.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using namespace tarn;

void check(bool ok) {
  // Aborts rather than asserting, so a failed property still stops the run in a build with NDEBUG.
  if (!ok) std::abort();
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

void checkSplit(std::string_view input) {
  // Cut at the first NUL, because SplitFileName gets a C string and the comparison below must
  // cover the same bytes.
  std::string name(input.substr(0, input.find('\0')));
  FileNameParts p = SplitFileName(name.c_str());
  size_t first = name.find_first_not_of(' ');
  // Only outer spaces may be lost: "  a b.c " must come back as "a b.c", and a name of spaces
  // alone as "".
  std::string trimmed =
      first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(' ') + 1 - first);
  check(p.drive + p.directory + p.name + p.extension == trimmed);
  check(p.drive.empty() || (p.drive.size() == 2 && p.drive[1] == ':'));
  check(p.directory.empty() || isSeparator(p.directory.back()));
  check(p.name.find_first_of("\\/") == std::string::npos);
  check(p.extension.empty() || (p.extension[0] == '.' && p.extension.find_first_of("\\/") == std::string::npos));
}

// Flipping bit 0x20 swaps 'A' (0x41) and 'a' (0x61); the range test leaves digits, punctuation and
// bytes above 0x7F as they are.
std::string flipAsciiCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = char(c ^ 0x20);
  return out;
}

void checkMask(std::string_view mask, std::string_view name) {
  bool matched = matchesMask(mask, name);
  check(matchesMask(mask, flipAsciiCase(name)) == matched);
  check(matchesMask(flipAsciiCase(mask), name) == matched);
  // A name holding wildcards is exempt, since as a mask it need not match its own text.
  check(matchesMask(name, name) || hasWildcards(name));
  check(matchesMask("*", name) && matchesMask("*.*", name));
  if (!hasWildcards(mask) && matched) check(mask.size() == name.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  if (in.byte() & 1) {
    checkSplit(in.rest());
    return 0;
  }
  // One byte gives the mask's length, 0 to 255, clipped to what remains; the name is whatever
  // follows, possibly empty.
  std::string_view mask = in.text(in.byte());
  checkMask(mask, in.rest());
  return 0;
}
