/*
 * Provides a growable array of raw pointers and, built on it, a list that owns copies of texts.
 * The pointer list checks no index and leaves the objects its items point to alone. The text list
 * allocates a copy for each text it takes in and releases it in Delete or Clear. Its sorted flag
 * switches Add and IndexOf to binary search, which relies on the order being intact; Insert and
 * Exchange put texts where they are told, so the caller must keep that order.
 */
#include "gui/core/pointerlist.h"

#include <cstring>

#include "gui/core/guierror.h"
#include "lib/nation/casetables.h"
#include "vm/memory.h"

namespace tarn::gui {

TPointerList::~TPointerList() { release(items_); }

int32_t TPointerList::grownCapacity(int32_t capacity) {
  if (capacity == 0) return 4;
  // Starting from nothing, the capacity runs 4, 8, 12, 28, 44, 60, 76, 95: fixed steps while
  // small, then a quarter more each time.
  if (capacity <= 8) return capacity + 4;
  if (capacity <= 64) return capacity + 16;
  return capacity + capacity / 4;
}

void TPointerList::grow() {
  capacity_ = grownCapacity(capacity_);
  items_ = static_cast<void**>(reallocate(items_, size_t(capacity_) * sizeof(void*)));
}

int32_t TPointerList::add(void* item) {
  if (count_ == capacity_) grow();
  items_[count_] = item;
  return count_++;
}

void TPointerList::insert(int32_t index, void* item) {
  if (count_ == capacity_) grow();
  // The ranges overlap, hence memmove. With index equal to count nothing is moved and the item is
  // simply appended.
  std::memmove(items_ + index + 1, items_ + index, size_t(count_ - index) * sizeof(void*));
  items_[index] = item;
  ++count_;
}

void TPointerList::removeAt(int32_t index) {
  std::memmove(items_ + index, items_ + index + 1, size_t(count_ - index - 1) * sizeof(void*));
  --count_;
}

int32_t TPointerList::indexOf(const void* item) const {
  for (int32_t i = 0; i < count_; ++i)
    if (items_[i] == item) return i;
  return -1;
}

bool TPointerList::remove(const void* item) {
  int32_t i = indexOf(item);
  if (i < 0) return false;
  removeAt(i);
  return true;
}

void TPointerList::exchange(int32_t a, int32_t b) {
  void* t = items_[a];
  items_[a] = items_[b];
  items_[b] = t;
}

// Only the count is reset; the array stays allocated for reuse.
void TPointerList::clear() { count_ = 0; }

int CompareTextNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // The casts keep characters above 127 from turning into negative table indexes.
    uint8_t x = ToLower(uint8_t(*a)), y = ToLower(uint8_t(*b));
    // The final zero is lower than every other character, so "ab" sorts before "abc".
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

namespace {

char* copyText(const char* text) {
  size_t n = std::strlen(text);
  char* copy = static_cast<char*>(allocate(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

}  // namespace

// The texts have to go here, while the array still exists; the base destructor releases only the
// array.
TTextList::~TTextList() { Clear(); }

void TTextList::Clear() {
  for (int32_t i = 0; i < count(); ++i) release(at(i));
  clear();
}

// Answers the index of an equal text, or the place where it belongs. Looking for "d" in "a", "c",
// "e": mid 1 is lower, so lo = 2; mid 2 is higher, so hi = 2; the answer is 2. Among duplicates it
// may be any of them.
int32_t TTextList::sortedPosition(const char* text, bool* found) const {
  int32_t lo = 0, hi = count();
  *found = false;
  while (lo < hi) {
    int32_t mid = (lo + hi) / 2;
    int c = CompareTextNoCase(this->text(mid), text);
    if (c == 0) {
      *found = true;
      return mid;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int32_t TTextList::Add(const char* text) {
  // Null is stored as an empty text. Duplicates are accepted, sorted or not.
  char* copy = copyText(text ? text : "");
  if (!sorted_) return add(copy);
  bool found;
  int32_t at = sortedPosition(copy, &found);
  insert(at, copy);
  return at;
}

int32_t TTextList::IndexOf(const char* text) const {
  if (!text) return -1;
  // A sorted list is searched without regard to case, an unsorted one by exact comparison, so
  // "Arial" finds "arial" only in the former.
  if (sorted_) {
    bool found;
    int32_t at = sortedPosition(text, &found);
    return found ? at : -1;
  }
  for (int32_t i = 0; i < count(); ++i)
    if (std::strcmp(this->text(i), text) == 0) return i;
  return -1;
}

void TTextList::quicksort(int32_t lo, int32_t hi) {
  while (lo < hi) {
    const char* pivot = text((lo + hi) / 2);
    int32_t i = lo, j = hi;
    while (i <= j) {
      while (CompareTextNoCase(text(i), pivot) < 0) ++i;
      while (CompareTextNoCase(text(j), pivot) > 0) --j;
      // Equal texts are swapped too, which keeps i and j moving; the order of texts differing only
      // in case is therefore not preserved.
      if (i <= j) {
        if (i != j) exchange(i, j);  // pivot points at the text, not the slot
        ++i;
        --j;
      }
    }
    // recurse into the smaller side so the depth stays logarithmic
    if (j - lo < hi - i) {
      quicksort(lo, j);
      lo = i;
    } else {
      quicksort(i, hi);
      hi = j;
    }
  }
}

void TTextList::setSorted(bool sorted) {
  // Sorting happens only on the change from unsorted to sorted. Switching it off leaves the texts
  // in their current order.
  if (sorted && !sorted_ && count() > 1) quicksort(0, count() - 1);
  sorted_ = sorted;
}

bool TTextList::checkIndex(int32_t index, int32_t limit) {
  if (index >= 0 && index < limit) return true;
  RaiseGuiErrorDeep(GUI_ERROR_RANGE);
  return false;
}

bool TTextList::Get(int32_t index, const char** out) {
  if (!checkIndex(index, count())) return false;
  *out = text(index);
  return true;
}

bool TTextList::Delete(int32_t index) {
  if (!checkIndex(index, count())) return false;
  release(at(index));
  removeAt(index);
  return true;
}

bool TTextList::Exchange(int32_t a, int32_t b) {
  // Both indexes are checked before anything moves, and a bad first one raises the only error.
  if (!checkIndex(a, count()) || !checkIndex(b, count())) return false;
  exchange(a, b);
  return true;
}

bool TTextList::Insert(int32_t index, const char* text) {
  // The limit is one higher than elsewhere, so that index == count appends.
  if (!checkIndex(index, count() + 1)) return false;
  insert(index, copyText(text ? text : ""));
  return true;
}

}  // namespace tarn::gui
