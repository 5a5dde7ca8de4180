// One open NTX order and the tree algorithms on its pages.
#pragma once

#include <cstdint>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/os/file.h"
#include "rdd/ntx/ntx_format.h"
#include "vm/item.h"

namespace tarn {

struct DbfArea;

namespace ntx {

struct StackEntry {
  uint32_t page;
  uint16_t pos;
  uint16_t count;
};

struct Order {
  std::string fileName;   // as opened
  std::string name;       // tag, or the file's base name
  FileHandle file = kNoFile;
  bool shared = false;
  int lockDepth = 0;
  uint16_t flags = 0;
  uint32_t root = 0;
  uint32_t freePage = 0;
  uint64_t fileEnd = 0;
  uint16_t itemSize = 0;
  uint16_t keyLength = 0;
  uint16_t keyDecimals = 0;
  uint16_t maxKeys = 0;
  uint16_t half = 0;
  uint16_t version = 0;
  bool unique = false;
  bool descending = false;
  bool partial = false;
  int keyField = -1;
  bool headerDirty = false;
  Item* keyBlock = nullptr;  // holders
  Item* forBlock = nullptr;
  std::string keyText;
  std::string forText;
  Item* topScope = nullptr;
  Item* bottomScope = nullptr;
  std::vector<StackEntry> stack;
  uint32_t currentRecord = 0;
  std::string currentKey;
  std::string oldKey;        // the key remembered when the record went hot
  uint32_t oldRecord = 0;
  bool oldQualified = false;
  bool damaged = false;      // a page failed its checks
  // Pages as read, by offset; kept only while no other process can change the file.
  std::unordered_map<uint32_t, std::array<uint8_t, kPage>> pages;
};

// Page I/O and the tree (tree.cpp).  Keys have the order's key length; len is the
// compare length.  Searches answer a record number, 0 when there is none, and leave the
// path on the stack.
int compareKeys(const Order& o, const char* a, const char* b, size_t len);
uint32_t searchExact(Order& o, const std::string& key, size_t len);
uint32_t searchSoft(Order& o, const std::string& key, size_t len);
uint32_t firstKey(Order& o);
uint32_t lastKey(Order& o);
uint32_t nextKey(Order& o);
uint32_t prevKey(Order& o);
// Positions the stack on the entry of key and record; false when it is not there.
bool locateEntry(Order& o, const std::string& key, uint32_t record);
bool insertKey(Order& o, const std::string& key, uint32_t record);
// Removes the entry the stack is on.
bool removeCurrent(Order& o);
// The keys of a bulk build: key i (key length bytes at keys + i x key length) belongs to
// records[i]; sorted lists the keys in order.
struct SortedKeys {
  std::vector<char> keys;
  std::vector<uint32_t> records;
  std::vector<uint32_t> sorted;
};
// Sorts the keys in order (ties by record number); unique keeps the first of each key.
void sortKeys(const Order& o, SortedKeys& k);
// Writes a whole tree from sorted keys after the header.
bool buildTree(Order& o, const SortedKeys& k);
// Forgets the pages read (another process may have changed the file).
void forgetPages(Order& o);
uint32_t countKeys(Order& o);
// The 1-based position of record (with its key) in the order, 0 when absent.
uint32_t keyPosition(Order& o, uint32_t record);
// The record at a 1-based position, 0 when there is none.
uint32_t recordAt(Order& o, uint32_t position);
bool writeHeaderStart(Order& o);
bool readHeaderStart(Order& o);

}  // namespace ntx
}  // namespace tarn
