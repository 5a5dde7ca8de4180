// TPointerList and TTextList, the containers every GUI class uses.
#pragma once

#include <cstdint>

#include "gui/core/tobject.h"

namespace tarn::gui {

class TPointerList : public TObject {
 public:
  TPointerList() { className = "TPointerList"; }
  ~TPointerList() override;

  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }
  void* at(int32_t i) const { return items_[i]; }
  void** data() const { return items_; }

  int32_t add(void* item);
  void insert(int32_t index, void* item);  // 0 <= index <= count
  void removeAt(int32_t index);            // 0 <= index < count
  int32_t indexOf(const void* item) const;
  bool remove(const void* item);           // the first occurrence
  void exchange(int32_t a, int32_t b);
  void clear();

  // The capacity after growing a full list of this capacity.
  static int32_t grownCapacity(int32_t capacity);

 private:
  void grow();

  void** items_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

// Owned, zero-terminated texts (code page 1252), optionally kept sorted.
// Index checks raise GUI error kind 2; the checked operations answer false then.
class TTextList : public TPointerList {
 public:
  TTextList() { className = "TTextList"; }
  ~TTextList() override;

  const char* text(int32_t i) const { return static_cast<const char*>(at(i)); }
  int32_t Add(const char* text);
  int32_t IndexOf(const char* text) const;
  bool sorted() const { return sorted_; }
  void setSorted(bool sorted);
  void Clear();

  bool Get(int32_t index, const char** out);
  bool Delete(int32_t index);
  bool Exchange(int32_t a, int32_t b);
  bool Insert(int32_t index, const char* text);

 private:
  int32_t sortedPosition(const char* text, bool* found) const;
  void quicksort(int32_t lo, int32_t hi);
  bool checkIndex(int32_t index, int32_t limit);

  bool sorted_ = false;
};

// lstrcmpi order: case-insensitive through the 1252 case tables.
int CompareTextNoCase(const char* a, const char* b);

}  // namespace tarn::gui
