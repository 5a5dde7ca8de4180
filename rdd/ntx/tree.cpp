// The B-tree of an NTX order: checked page reads, searches, walks, insertion with
// splits, deletion that never orphans a subtree, the bulk build and key counts.
#include <algorithm>
#include <cstring>
#include <functional>

#include "lib/nation/collation.h"
#include "rdd/dbf/dbf_format.h"
#include "rdd/ntx/order.h"

namespace tarn::ntx {
namespace {

using dbf::get16;
using dbf::get32;
using dbf::put16;
using dbf::put32;

struct Entry {
  uint32_t child = 0;
  uint32_t record = 0;
  std::string key;
};

// A page as its items in key order plus the child after the last key.
struct Node {
  std::vector<Entry> items;
  uint32_t lastChild = 0;
  uint32_t childAt(size_t i) const { return i < items.size() ? items[i].child : lastChild; }
  void setChildAt(size_t i, uint32_t c) {
    if (i < items.size()) items[i].child = c;
    else lastChild = c;
  }
};

bool validChild(const Order& o, uint32_t c) {
  return c == 0 || (c % kPage == 0 && uint64_t(c) + kPage <= o.fileEnd);
}

constexpr size_t kCachedPages = 4096;  // 4 MB of pages per order

// The bytes of a page.  While no other process can change the file (exclusive use) the
// pages read are kept, so walks and seeks read each page from the file once.
const uint8_t* readPage(Order& o, uint32_t offset, uint8_t* scratch) {
  if (!o.shared) {
    auto it = o.pages.find(offset);
    if (it != o.pages.end()) return it->second.data();
  }
  if (SeekFile(o.file, offset, 0) != int64_t(offset) || ReadFile32(o.file, scratch, kPage) != kPage)
    return nullptr;
  if (o.shared) return scratch;
  if (o.pages.size() >= kCachedPages) o.pages.clear();
  std::array<uint8_t, kPage>& kept = o.pages[offset];
  std::memcpy(kept.data(), scratch, kPage);
  return kept.data();
}

// Reads and checks a page: key count, slot offsets and children inside the page and file.
bool readNode(Order& o, uint32_t offset, Node& node) {
  uint8_t scratch[kPage];
  const uint8_t* b = nullptr;
  if (offset == 0 || offset % kPage != 0 || uint64_t(offset) + kPage > o.fileEnd ||
      !(b = readPage(o, offset, scratch))) {
    o.damaged = true;
    return false;
  }
  uint16_t n = get16(b);
  if (n > o.maxKeys) {
    o.damaged = true;
    return false;
  }
  node.items.assign(n, Entry{});
  for (uint16_t i = 0; i <= n; ++i) {
    uint16_t at = get16(b + 2 + 2 * i);
    if (at < 2 + 2 * (n + 1) || uint32_t(at) + o.itemSize > kPage) {
      o.damaged = true;
      return false;
    }
    uint32_t child = get32(b + at);
    if (!validChild(o, child) || child == offset) {
      o.damaged = true;
      return false;
    }
    if (i < n) {
      node.items[i].child = child;
      node.items[i].record = get32(b + at + 4);
      node.items[i].key.assign(reinterpret_cast<const char*>(b + at + 8), o.keyLength);
    } else {
      node.lastChild = child;
    }
  }
  return true;
}

// A page's key count and slots; the items follow in slot order.
uint8_t* pageItems(const Order& o, uint8_t* b, uint16_t n) {
  put16(b, n);
  uint32_t base = 2u * o.maxKeys + 4;
  for (uint16_t i = 0; i <= o.maxKeys; ++i) put16(b + 2 + 2 * i, uint16_t(base + i * o.itemSize));
  return b + base;
}

void putItem(const Order& o, uint8_t* it, uint32_t child, uint32_t record, const char* key) {
  put32(it, child);
  put32(it + 4, record);
  std::memcpy(it + 8, key, o.keyLength);
}

bool writeNode(Order& o, uint32_t offset, const Node& node) {
  uint8_t b[kPage] = {};
  uint16_t n = uint16_t(node.items.size());
  uint8_t* items = pageItems(o, b, n);
  for (uint16_t i = 0; i < n; ++i)
    putItem(o, items + i * o.itemSize, node.items[i].child, node.items[i].record, node.items[i].key.data());
  put32(items + n * o.itemSize, node.lastChild);
  if (SeekFile(o.file, offset, 0) != int64_t(offset)) return false;
  if (WriteFile32(o.file, b, kPage) != kPage) return false;
  if (uint64_t(offset) + kPage > o.fileEnd) o.fileEnd = uint64_t(offset) + kPage;
  auto kept = o.pages.find(offset);
  if (kept != o.pages.end()) std::memcpy(kept->second.data(), b, kPage);
  return true;
}

uint32_t newPage(Order& o) {
  if (o.freePage) {
    Node f;
    uint32_t page = o.freePage;
    if (readNode(o, page, f)) {
      o.freePage = f.childAt(0);
      o.headerDirty = true;
      return page;
    }
    o.freePage = 0;  // a damaged free list is dropped, never followed
    o.damaged = false;
  }
  uint32_t page = uint32_t(o.fileEnd);
  o.fileEnd += kPage;
  return page;
}

void freePage(Order& o, uint32_t page) {
  Node f;
  f.lastChild = o.freePage;
  writeNode(o, page, f);
  o.freePage = page;
  o.headerDirty = true;
}

// Index of the first key not below key (above it, with after), over len bytes.
size_t lowerBound(const Order& o, const Node& n, const std::string& key, size_t len, bool after) {
  size_t lo = 0, hi = n.items.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int c = compareKeys(o, n.items[mid].key.data(), key.data(), len);
    if (after ? c <= 0 : c < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

bool push(Order& o, uint32_t page, size_t pos, size_t count) {
  if (o.stack.size() >= kMaxDepth) {
    o.damaged = true;  // only a cycle of pages makes a path this deep
    return false;
  }
  o.stack.push_back({page, uint16_t(pos), uint16_t(count)});
  return true;
}

uint32_t answer(Order& o, const Node& n, size_t pos) {
  o.currentRecord = n.items[pos].record;
  o.currentKey = n.items[pos].key;
  return o.currentRecord;
}

uint32_t searchFrom(Order& o, uint32_t page, const std::string& key, size_t len, bool soft) {
  Node n;
  if (!readNode(o, page, n)) return 0;
  size_t i = lowerBound(o, n, key, len, false);
  if (!push(o, page, i, n.items.size())) return 0;
  size_t depth = o.stack.size();
  bool equal = i < n.items.size() && compareKeys(o, n.items[i].key.data(), key.data(), len) == 0;
  uint32_t child = n.childAt(i);
  if (child) {
    uint32_t r = searchFrom(o, child, key, len, soft);
    if (r || o.damaged) return r;
    o.stack.resize(depth);
  }
  if ((equal || soft) && i < n.items.size()) return answer(o, n, i);
  return 0;
}

uint32_t leftmost(Order& o, uint32_t page) {
  for (;;) {
    Node n;
    if (!readNode(o, page, n) || !push(o, page, 0, n.items.size())) return 0;
    if (n.childAt(0)) {
      page = n.childAt(0);
      continue;
    }
    if (n.items.empty()) return 0;
    return answer(o, n, 0);
  }
}

uint32_t rightmost(Order& o, uint32_t page) {
  for (;;) {
    Node n;
    if (!readNode(o, page, n)) return 0;
    size_t m = n.items.size();
    if (n.lastChild) {
      if (!push(o, page, m, m)) return 0;
      page = n.lastChild;
      continue;
    }
    if (m == 0) return 0;
    if (!push(o, page, m - 1, m)) return 0;
    return answer(o, n, m - 1);
  }
}

// From the top of the stack up, the next key of an ancestor (after its child's subtree).
uint32_t climbForward(Order& o) {
  while (!o.stack.empty()) {
    StackEntry e = o.stack.back();
    Node n;
    if (!readNode(o, e.page, n)) return 0;
    if (e.pos < n.items.size()) return answer(o, n, e.pos);
    o.stack.pop_back();
  }
  return 0;
}

uint32_t climbBackward(Order& o) {
  while (!o.stack.empty()) {
    StackEntry& e = o.stack.back();
    if (e.pos > 0) {
      Node n;
      if (!readNode(o, e.page, n) || e.pos - 1u >= n.items.size()) return 0;
      e.pos = uint16_t(e.pos - 1);
      return answer(o, n, e.pos);
    }
    o.stack.pop_back();
  }
  return 0;
}

// Promotes (key, record) separating left and right into the stack's parent levels.
bool promote(Order& o, Entry up, uint32_t left, uint32_t right) {
  while (!o.stack.empty()) {
    StackEntry e = o.stack.back();
    o.stack.pop_back();
    Node p;
    if (!readNode(o, e.page, p)) return false;
    size_t at = std::min<size_t>(e.pos, p.items.size());
    up.child = left;
    p.items.insert(p.items.begin() + long(at), up);
    p.setChildAt(at + 1, right);
    if (p.items.size() <= o.maxKeys) return writeNode(o, e.page, p);
    // split: the first half stays, the middle key moves up, the rest goes right
    Node r;
    Entry mid = p.items[o.half];
    r.items.assign(p.items.begin() + o.half + 1, p.items.end());
    r.lastChild = p.lastChild;
    p.items.resize(o.half);
    p.lastChild = mid.child;
    uint32_t rp = newPage(o);
    if (!writeNode(o, e.page, p) || !writeNode(o, rp, r)) return false;
    up = mid;
    left = e.page;
    right = rp;
  }
  // the root was split
  Node root;
  up.child = left;
  root.items.push_back(up);
  root.lastChild = right;
  uint32_t page = newPage(o);
  if (!writeNode(o, page, root)) return false;
  o.root = page;
  o.headerDirty = true;
  return true;
}

// More page visits than the file has pages: pages are shared or looped.
bool overVisited(Order& o, uint64_t* visits) {
  if (++*visits <= o.fileEnd / kPage) return false;
  o.damaged = true;
  return true;
}

void walk(Order& o, uint32_t page, uint32_t depth, const std::function<bool(const Entry&)>& visit,
          bool* stop, uint64_t* visits) {
  if (*stop || depth > kMaxDepth || overVisited(o, visits)) {
    if (depth > kMaxDepth) o.damaged = true;
    *stop = true;
    return;
  }
  Node n;
  if (!readNode(o, page, n)) {
    *stop = true;
    return;
  }
  for (size_t i = 0; i <= n.items.size() && !*stop; ++i) {
    uint32_t c = n.childAt(i);
    if (c) walk(o, c, depth + 1, visit, stop, visits);
    if (!*stop && i < n.items.size() && !visit(n.items[i])) *stop = true;
  }
}

}  // namespace

int compareKeys(const Order& o, const char* a, const char* b, size_t len) {
  int c = Collate(a, b, len);
  return o.descending ? -c : c;
}

uint32_t searchExact(Order& o, const std::string& key, size_t len) {
  o.stack.clear();
  if (!o.root) return 0;
  uint32_t r = searchFrom(o, o.root, key, len, false);
  if (!r) o.stack.clear();
  return r;
}

uint32_t searchSoft(Order& o, const std::string& key, size_t len) {
  o.stack.clear();
  if (!o.root) return 0;
  uint32_t r = searchFrom(o, o.root, key, len, true);
  if (!r) o.stack.clear();
  return r;
}

uint32_t firstKey(Order& o) {
  o.stack.clear();
  uint32_t r = o.root ? leftmost(o, o.root) : 0;
  if (!r) o.stack.clear();
  return r;
}

uint32_t lastKey(Order& o) {
  o.stack.clear();
  uint32_t r = o.root ? rightmost(o, o.root) : 0;
  if (!r) o.stack.clear();
  return r;
}

uint32_t nextKey(Order& o) {
  if (o.stack.empty()) return 0;
  StackEntry& e = o.stack.back();
  Node n;
  if (!readNode(o, e.page, n)) return 0;
  size_t i = size_t(e.pos) + 1;
  e.pos = uint16_t(i);
  uint32_t r = 0;
  if (n.childAt(i)) r = leftmost(o, n.childAt(i));
  else if (i < n.items.size()) r = answer(o, n, i);
  else {
    o.stack.pop_back();
    r = climbForward(o);
  }
  if (!r) o.stack.clear();
  return r;
}

uint32_t prevKey(Order& o) {
  if (o.stack.empty()) return 0;
  StackEntry& e = o.stack.back();
  Node n;
  if (!readNode(o, e.page, n)) return 0;
  uint32_t r = 0;
  if (n.childAt(e.pos)) {
    r = rightmost(o, n.childAt(e.pos));
  } else if (e.pos > 0) {
    e.pos = uint16_t(e.pos - 1);
    r = answer(o, n, e.pos);
  } else {
    o.stack.pop_back();
    r = climbBackward(o);
  }
  if (!r) o.stack.clear();
  return r;
}

bool locateEntry(Order& o, const std::string& key, uint32_t record) {
  uint32_t r = searchExact(o, key, o.keyLength);
  while (r && r != record) {
    r = nextKey(o);
    if (r && compareKeys(o, o.currentKey.data(), key.data(), o.keyLength) != 0) r = 0;
  }
  if (r == record && r) return true;
  // the key is not where it should be: a full scan, no longer than the file's keys
  uint64_t limit = (o.fileEnd / kPage + 1) * (uint64_t(o.maxKeys) + 1);
  for (r = firstKey(o); r && limit; r = nextKey(o), --limit) {
    if (r == record) return true;
  }
  o.stack.clear();
  return false;
}

bool insertKey(Order& o, const std::string& key, uint32_t record) {
  o.stack.clear();
  if (!o.root) return false;
  uint32_t page = o.root;
  Node n;
  for (;;) {
    if (!readNode(o, page, n)) return false;
    size_t i = lowerBound(o, n, key, o.keyLength, true);
    if (!push(o, page, i, n.items.size())) return false;
    if (!n.childAt(i)) break;
    page = n.childAt(i);
  }
  StackEntry leaf = o.stack.back();
  o.stack.pop_back();
  Entry e{0, record, key};
  n.items.insert(n.items.begin() + leaf.pos, e);
  bool ok;
  if (n.items.size() <= o.maxKeys) {
    ok = writeNode(o, leaf.page, n);
  } else {
    Node r;
    Entry mid = n.items[o.half];
    r.items.assign(n.items.begin() + o.half + 1, n.items.end());
    r.lastChild = n.lastChild;
    n.items.resize(o.half);
    n.lastChild = mid.child;
    uint32_t rp = newPage(o);
    ok = writeNode(o, leaf.page, n) && writeNode(o, rp, r) && promote(o, mid, leaf.page, rp);
  }
  o.stack.clear();
  o.headerDirty = true;
  return ok;
}

bool removeCurrent(Order& o) {
  if (o.stack.empty()) return false;
  StackEntry top = o.stack.back();
  Node n;
  if (!readNode(o, top.page, n) || top.pos >= n.items.size()) return false;
  uint32_t left = n.items[top.pos].child, right = n.childAt(top.pos + 1u);
  if (left && right) {
    // the largest key of the left subtree takes the place of the removed one
    size_t depth = o.stack.size();
    if (!rightmost(o, left)) return false;
    StackEntry leaf = o.stack.back();
    Node l;
    if (!readNode(o, leaf.page, l) || leaf.pos >= l.items.size()) return false;
    n.items[top.pos].record = l.items[leaf.pos].record;
    n.items[top.pos].key = l.items[leaf.pos].key;
    if (!writeNode(o, top.page, n)) return false;
    (void)depth;
    top = leaf;
    n = l;
    left = n.items[top.pos].child;
  }
  // the removed item's left subtree moves to its right neighbour, whose child is empty
  bool rightEmpty = !n.childAt(top.pos + 1u);
  n.items.erase(n.items.begin() + top.pos);
  if (rightEmpty) n.setChildAt(top.pos, left);
  o.stack.pop_back();
  o.headerDirty = true;
  if (!n.items.empty()) return writeNode(o, top.page, n);
  uint32_t remaining = n.lastChild;
  if (o.stack.empty()) {
    // the root emptied: its only child becomes the root
    if (remaining) {
      freePage(o, top.page);
      o.root = remaining;
      return true;
    }
    return writeNode(o, top.page, n);
  }
  StackEntry parent = o.stack.back();
  Node p;
  if (!readNode(o, parent.page, p)) return false;
  p.setChildAt(parent.pos, remaining);
  freePage(o, top.page);
  return writeNode(o, parent.page, p);
}

void sortKeys(const Order& o, SortedKeys& k) {
  // The first eight collation weights (inverted when descending) in one number order the
  // keys almost always; the rest of the key and the record number break the ties.
  struct Head {
    uint64_t weights;
    uint32_t index;
  };
  const size_t len = o.keyLength, n = k.records.size();
  const char* keys = k.keys.data();
  std::vector<Head> heads(n);
  for (size_t i = 0; i < n; ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(keys + i * len);
    uint64_t w = 0;
    for (size_t j = 0; j < 8; ++j) {
      uint8_t b = j < len ? CollationWeight(p[j]) : 0;
      w = w << 8 | (o.descending && j < len ? uint8_t(255 - b) : b);
    }
    heads[i] = {w, uint32_t(i)};
  }
  auto tail = [&](const Head& x, const Head& y) {
    return len > 8 ? compareKeys(o, keys + x.index * len + 8, keys + y.index * len + 8, len - 8) : 0;
  };
  std::sort(heads.begin(), heads.end(), [&](const Head& x, const Head& y) {
    if (x.weights != y.weights) return x.weights < y.weights;
    int c = tail(x, y);
    if (c) return c < 0;
    return k.records[x.index] < k.records[y.index];
  });
  k.sorted.clear();
  k.sorted.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    bool repeat = i > 0 && heads[i].weights == heads[i - 1].weights && tail(heads[i], heads[i - 1]) == 0;
    if (!(o.unique && repeat)) k.sorted.push_back(heads[i].index);
  }
}

namespace {

// The pages of a bulk build go to the file in order, many in one write.
class PageWriter {
 public:
  explicit PageWriter(Order& o) : o_(o) {}
  // A zeroed page at the next offset.
  uint8_t* add(uint32_t* offset) {
    if (count_ == kBatch && !flush()) return nullptr;
    *offset = next_;
    next_ += kPage;
    uint8_t* b = buffer_.data() + size_t(count_++) * kPage;
    std::memset(b, 0, kPage);
    return b;
  }
  bool flush() {
    if (count_ == 0) return ok_;
    uint32_t at = next_ - count_ * kPage;
    uint32_t bytes = count_ * kPage;
    ok_ = ok_ && SeekFile(o_.file, at, 0) == int64_t(at) && WriteFile32(o_.file, buffer_.data(), bytes) == bytes;
    if (ok_ && uint64_t(at) + bytes > o_.fileEnd) o_.fileEnd = uint64_t(at) + bytes;
    count_ = 0;
    return ok_;
  }

 private:
  static constexpr uint32_t kBatch = 64;
  Order& o_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(size_t(kBatch) * kPage);
  uint32_t count_ = 0;
  uint32_t next_ = kPage;
  bool ok_ = true;
};

}  // namespace

bool buildTree(Order& o, const SortedKeys& k) {
  forgetPages(o);
  o.freePage = 0;
  o.fileEnd = kPage;
  o.headerDirty = true;
  PageWriter out(o);
  // Each level: pages of keys with one separator between neighbours going up.  Keys are
  // spread evenly, so no page of any level is left without keys.
  std::vector<uint32_t> keys = k.sorted;  // key indices of this level
  std::vector<uint32_t> children;         // one more than keys above the leaves
  const size_t max = o.maxKeys;
  for (;;) {
    size_t count = keys.size();
    size_t pages = (count + 1 + max) / (max + 1);  // ceil((count + 1) / (max + 1))
    size_t perPage = count - (pages - 1);          // keys left for the pages
    std::vector<uint32_t> up, upChildren;
    size_t at = 0, childAt = 0;
    for (size_t p = 0; p < pages; ++p) {
      uint16_t take = uint16_t(perPage / pages + (p < perPage % pages ? 1 : 0));
      uint32_t page = 0;
      uint8_t* b = out.add(&page);
      if (!b) return false;
      uint8_t* items = pageItems(o, b, take);
      for (uint16_t j = 0; j < take; ++j, ++at) {
        uint32_t child = children.empty() ? 0 : children[childAt++];
        putItem(o, items + j * o.itemSize, child, k.records[keys[at]], k.keys.data() + size_t(keys[at]) * o.keyLength);
      }
      put32(items + take * o.itemSize, children.empty() ? 0 : children[childAt++]);
      upChildren.push_back(page);
      if (p + 1 < pages) up.push_back(keys[at++]);
    }
    if (pages == 1) {
      o.root = upChildren[0];
      return out.flush();
    }
    keys = std::move(up);
    children = std::move(upChildren);
  }
}

void forgetPages(Order& o) { o.pages.clear(); }

uint32_t countKeys(Order& o) {
  uint32_t n = 0;
  bool stop = false;
  uint64_t visits = 0;
  if (o.root) walk(o, o.root, 0, [&](const Entry&) { ++n; return true; }, &stop, &visits);
  return o.damaged ? 0 : n;
}

uint32_t keyPosition(Order& o, uint32_t record) {
  uint32_t n = 0, found = 0;
  bool stop = false;
  uint64_t visits = 0;
  if (o.root) walk(o, o.root, 0, [&](const Entry& e) {
    ++n;
    if (e.record == record) {
      found = n;
      return false;
    }
    return true;
  }, &stop, &visits);
  return found;
}

uint32_t recordAt(Order& o, uint32_t position) {
  uint32_t n = 0, found = 0;
  bool stop = false;
  uint64_t visits = 0;
  if (o.root && position) walk(o, o.root, 0, [&](const Entry& e) {
    if (++n == position) {
      found = e.record;
      return false;
    }
    return true;
  }, &stop, &visits);
  return found;
}

bool writeHeaderStart(Order& o) {
  uint8_t b[12];
  put16(b, o.flags);
  put16(b + 2, o.version);
  put32(b + 4, o.root);
  put32(b + 8, o.freePage);
  if (SeekFile(o.file, 0, 0) != 0 || WriteFile32(o.file, b, 12) != 12) return false;
  o.headerDirty = false;
  return true;
}

bool readHeaderStart(Order& o) {
  uint8_t b[12];
  if (SeekFile(o.file, 0, 0) != 0 || ReadFile32(o.file, b, 12) != 12) return false;
  o.version = get16(b + 2);
  o.root = get32(b + 4);
  o.freePage = get32(b + 8);
  int64_t size = SeekFile(o.file, 0, 2);
  o.fileEnd = size < 0 ? 0 : uint64_t(size) / kPage * kPage;
  return true;
}

}  // namespace tarn::ntx
