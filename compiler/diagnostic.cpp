/*
 * Prints the collected diagnostics one per line, sorted by where the compiler meets them while
 * reading rather than by when they were reported.
 */
#include "compiler/diagnostic.h"

#include <algorithm>
#include <utility>

namespace tarn::compiler {

namespace {

// Where a position lies in the source as the compiler reads it: the #include
// positions from the main file down, then the position itself.
std::vector<std::pair<int, int>> sourceOrder(const Diagnostics& d, SourcePos pos) {
  std::vector<std::pair<int, int>> key;
  // The bound ends the walk even if the include positions form a cycle.
  for (int depth = 0; depth < 64; ++depth) {
    key.push_back({pos.line, pos.col});
    if (pos.file < 0 || size_t(pos.file) >= d.includes.size()) break;
    pos = d.includes[size_t(pos.file)];
    if (pos.file < 0) break;
  }
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

std::string Diagnostics::format() const {
  std::vector<const Diagnostic*> sorted;
  for (const Diagnostic& d : errors) sorted.push_back(&d);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Diagnostic* a, const Diagnostic* b) {
    return sourceOrder(*this, a->pos) < sourceOrder(*this, b->pos);
  });
  std::string out;
  size_t shown = 0;
  for (const Diagnostic* d : sorted) {
    const std::string& file = d->pos.file >= 0 && size_t(d->pos.file) < files.size()
                                  ? files[d->pos.file] : std::string("?");
    out += file + ":" + std::to_string(d->pos.line) + ":" + std::to_string(d->pos.col) + ": " +
           (d->warning ? "warning: " : "") + d->message + "\n";
    if (!d->warning) ++shown;
  }
  // count includes errors dropped once the list was full: of 60 errors with 50 kept, 10 are
  // announced here.
  if (count > shown) out += std::to_string(count - shown) + " more errors not shown\n";
  return out;
}

}  // namespace tarn::compiler
