/*
 * Keeps an array of name record pointers in strcmp order and resolves run-time text to Symbols by
 * binary search. Lookups by text first build an upper-case key with makeKey; on a miss
 * findOrCreate hands the position from searchName to createName, and insertRecord opens the gap
 * there. Symbols and run-time records are carved from zeroed chunks that never move, so pointers
 * to them hold while the array is reallocated. symbolTableCreate comes before the first insertion,
 * and symbolTableRelease ends all Symbols at once.
 */
#include "vm/symtab.h"

#include <cstring>

#include "vm/memory.h"

namespace tarn {

namespace {
Symbol* evalName = nullptr;  // set at start-up, cleared with the table
}  // namespace

namespace {

constexpr size_t kPoolSize = 128;

struct SymbolTable {
  NameRecord** names = nullptr;
  size_t count = 0;
  size_t capacity = 0;
  void** chunks = nullptr;  // Symbol and NameRecord pools
  size_t chunkCount = 0;
  size_t chunkCapacity = 0;
  Symbol* symbolPool = nullptr;
  size_t symbolsLeft = 0;
  NameRecord* recordPool = nullptr;
  size_t recordsLeft = 0;
};
SymbolTable table;

// From nothing the steps run 4, 8, 12, 28, 44, 60, 76, then grow by a quarter: 76 becomes 95.
size_t grownChunkCapacity(size_t c) {
  if (c < 4) return 4;
  if (c < 9) return c + 4;
  if (c < 65) return c + 16;
  return c + c / 4;
}

void* newChunk(size_t bytes) {
  if (table.chunkCount == table.chunkCapacity) {
    table.chunkCapacity = grownChunkCapacity(table.chunkCapacity);
    table.chunks = static_cast<void**>(reallocate(table.chunks, table.chunkCapacity * sizeof(void*)));
  }
  void* chunk = allocateZeroed(bytes);
  table.chunks[table.chunkCount++] = chunk;
  return chunk;
}

NameRecord* newNameRecord() {
  if (!table.recordsLeft) {
    table.recordPool = static_cast<NameRecord*>(newChunk(kPoolSize * sizeof(NameRecord)));
    table.recordsLeft = kPoolSize;
  }
  --table.recordsLeft;
  return table.recordPool++;
}

const uint32_t* crcTable() {
  static uint32_t t[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    ready = true;
  }
  return t;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Upper-cased key of at most 58 characters.
void makeKey(const char* text, size_t n, char key[kNameMax + 1]) {
  size_t i = 0;
  for (; i < n && i < size_t(kNameMax) && text[i]; ++i) key[i] = upper(text[i]);
  key[i] = 0;
}

// position must be what searchName just gave for this key, with no insertion in between, or the
// sort order breaks.
Symbol* createName(const char* key, size_t position) {
  NameRecord* r = newNameRecord();
  std::memcpy(r->name, key, std::strlen(key) + 1);
  r->kind = NAME_PUBLIC;
  return insertRecord(r, position);
}

bool matches(const char* name, const char* pattern) {
  for (size_t i = 0;; ++i) {
    if (!name[i]) return true;
    if (pattern[i] == '?') continue;
    // At the first difference only a star accepts, taking the rest of the name: AB* accepts ABLE
    // at the L. An exhausted pattern differs too, so the loop stops at its NUL.
    if (name[i] != pattern[i]) return pattern[i] == '*';
  }
}

}  // namespace

uint32_t nameCrc32(const char* name, size_t len) {
  const uint32_t* t = crcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < len; ++i) c = t[(c ^ uint8_t(name[i])) & 0xFF] ^ (c >> 8);
  // Returned without the customary final inversion, so this is the complement of the usual CRC-32;
  // an empty name gives 0xFFFFFFFF.
  return c;
}

void symbolTableCreate(size_t capacity) {
  table = SymbolTable{};
  table.capacity = capacity ? capacity : 1;
  table.names = static_cast<NameRecord**>(allocate(table.capacity * sizeof(NameRecord*)));
}

void symbolTableRelease() {
  // The Symbol it points to lies in a chunk freed below.
  evalName = nullptr;
  for (size_t i = 0; i < table.chunkCount; ++i) release(table.chunks[i]);
  release(table.chunks);
  release(table.names);
  table = SymbolTable{};
}

Symbol* newSymbol(NameRecord* record) {
  if (!table.symbolsLeft) {
    table.symbolPool = static_cast<Symbol*>(newChunk(kPoolSize * sizeof(Symbol)));
    table.symbolsLeft = kPoolSize;
  }
  --table.symbolsLeft;
  Symbol* s = table.symbolPool++;
  s->name = record->name;
  s->crc = nameCrc32(record->name, strnlen(record->name, kNameMax));
  // symbol shares storage with entry, so a caller needing the record's Function must read it
  // beforehand.
  record->symbol = s;
  return s;
}

Symbol* searchName(const char* key, size_t* position) {
  size_t lo = 0, hi = table.count;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int c = std::strcmp(table.names[mid]->name, key);
    if (c == 0) {
      if (position) *position = mid;
      return table.names[mid]->symbol;
    }
    if (c < 0) lo = mid + 1; else hi = mid;
  }
  // lo is now the first name above key: D among A, C, E ends at 2.
  if (position) *position = lo;
  return nullptr;
}

Symbol* insertRecord(NameRecord* record, size_t position) {
  if (table.count == table.capacity) {
    table.capacity += 128;
    table.names = static_cast<NameRecord**>(reallocate(table.names, table.capacity * sizeof(NameRecord*)));
  }
  std::memmove(table.names + position + 1, table.names + position,
               (table.count - position) * sizeof(NameRecord*));
  table.names[position] = record;
  ++table.count;
  return newSymbol(record);
}

Symbol* findOrCreate(const char* text) {
  if (!text) return nullptr;
  while (*text == ' ') ++text;
  // Only the first word counts, cut at 58 characters; blank text gives an empty key, which is
  // entered like other names.
  size_t n = 0;
  while (text[n] && text[n] != ' ' && n < size_t(kNameMax)) ++n;
  char key[kNameMax + 1];
  makeKey(text, n, key);
  size_t position;
  Symbol* s = searchName(key, &position);
  return s ? s : createName(key, position);
}

Symbol* findSymbol(const char* text) {
  if (!text) return nullptr;
  char key[kNameMax + 1];
  makeKey(text, kNameMax, key);
  return searchName(key, nullptr);
}

Symbol* findTrimmed(const char* text) {
  if (!text) return nullptr;
  while (*text == ' ') ++text;
  // Unlike in findOrCreate, inner spaces stay in the key, so MY VAR is not looked up as MY.
  size_t n = strnlen(text, 4096);
  while (n > 0 && text[n - 1] == ' ') --n;
  char key[kNameMax + 1];
  makeKey(text, n, key);
  return searchName(key, nullptr);
}

void forEachMatchingName(const char* pattern, bool include, void (*fn)(Symbol*, void*),
                         void* context) {
  char key[kNameMax + 1];
  makeKey(pattern ? pattern : "", kNameMax, key);
  // The table is read live: if fn added a name sorting before the current one, the shift would
  // bring the current one round again.
  for (size_t i = 0; i < table.count; ++i) {
    if (matches(table.names[i]->name, key) == include) fn(table.names[i]->symbol, context);
  }
}

Symbol* evalSymbol() { return evalName; }
void setEvalSymbol(Symbol* eval) { evalName = eval; }

}  // namespace tarn
