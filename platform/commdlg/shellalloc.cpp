// The shell allocator and the item lists it holds: a byte count, then the folder's path and its
// terminating NUL, then a zero count that ends the list.
//
// OFFSET  SIZE  MEANING
// 0       2     size of this item in bytes, the count included (little-endian)
// 2       n+1   the path, code page 1252, NUL-terminated
// 3+n     2     0: the end of the list
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/commdlg/commdlg.h"
#include "platform/commdlg/folder.h"

namespace tarn::win {

namespace {

struct Blocks {
  std::unordered_map<void*, size_t> sizes;
};

Blocks& TheBlocks() {
  static auto& b = *new Blocks;
  return b;
}

class ShellMalloc final : public IMalloc {
 public:
  void* Alloc(size_t bytes) override {
    void* p = std::malloc(bytes ? bytes : 1);
    if (p) TheBlocks().sizes[p] = bytes;
    return p;
  }
  void* Realloc(void* block, size_t bytes) override {
    if (!block) return Alloc(bytes);
    auto& sizes = TheBlocks().sizes;
    if (!sizes.count(block)) return nullptr;
    void* p = std::realloc(block, bytes ? bytes : 1);
    if (!p) return nullptr;
    sizes.erase(block);
    sizes[p] = bytes;
    return p;
  }
  void Free(void* block) override {
    if (!block) return;
    if (TheBlocks().sizes.erase(block)) std::free(block);
  }
  size_t GetSize(void* block) override {
    auto it = TheBlocks().sizes.find(block);
    return it == TheBlocks().sizes.end() ? size_t(-1) : it->second;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
};

ShellMalloc& Allocator() {
  static ShellMalloc m;
  return m;
}

}  // namespace

HRESULT SHGetMalloc(IMalloc** out) {
  if (!out) return E_INVALIDARG;
  *out = &Allocator();
  return S_OK;
}

void* CoTaskMemAlloc(size_t bytes) { return Allocator().Alloc(bytes); }
void CoTaskMemFree(void* block) { Allocator().Free(block); }
size_t ShellBlocksLive() { return TheBlocks().sizes.size(); }

LPITEMIDLIST ILCreateFromPath(const char* path) {
  if (!path || !*path) return nullptr;
  size_t n = strlen(path);
  if (n >= MAX_PATH) return nullptr;
  size_t item = 2 + n + 1;
  auto* p = static_cast<unsigned char*>(Allocator().Alloc(item + 2));
  if (!p) return nullptr;
  p[0] = uint8_t(item & 0xFF);
  p[1] = uint8_t(item >> 8);
  memcpy(p + 2, path, n + 1);
  p[item] = 0;
  p[item + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(p);
}

void ILFree(LPITEMIDLIST list) { Allocator().Free(list); }

BOOL SHGetPathFromIDList(LPCITEMIDLIST list, char* path) {
  if (!path) return FALSE;
  path[0] = '\0';
  auto* p = reinterpret_cast<const unsigned char*>(list);
  size_t size = Allocator().GetSize(const_cast<unsigned char*>(p));
  if (!p || size == size_t(-1) || size < 5) return FALSE;
  size_t item = size_t(p[0]) | (size_t(p[1]) << 8);
  // The recorded sizes must agree with the block, and the path must end inside it.
  if (item + 2 != size || item < 3 || item - 2 > MAX_PATH || p[item - 1] != 0) return FALSE;
  memcpy(path, p + 2, item - 2);
  return TRUE;
}

}  // namespace tarn::win
