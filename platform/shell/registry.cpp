// Registry keys in memory, case-insensitive, behind handles that are never reused.
#include "platform/shell/registry.h"

#include <cstring>

#include "platform/shell/association.h"
#include "platform/shell/shellstate.h"

namespace tarn::win {

namespace {

constexpr uintptr_t kFirstRoot = 0x80000000u;
constexpr uintptr_t kLastRoot = 0x80000005u;

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

// An empty path stands for the root itself. Root numbers are answered by range alone, so they need
// no entry in the handle table.
bool Resolve(HKEY key, uintptr_t* root, std::string* path) {
  uintptr_t v = HandleValue(key);
  if (v >= kFirstRoot && v <= kLastRoot) {
    *root = v;
    path->clear();
    return true;
  }
  auto& keys = TheShell().keys;
  auto it = keys.find(v);
  if (it == keys.end()) return false;
  *root = it->second.root;
  *path = it->second.path;
  return true;
}

// Joins a sub-key onto a path, dropping empty parts; false for a malformed name.
bool Join(const std::string& base, const char* subKey, std::string* out) {
  *out = base;
  if (!subKey) return true;
  std::string sub = subKey;
  if (!sub.empty() && sub[0] == '\\') return false;
  size_t start = 0;
  // With base "x" and sub-key "a\\b\" the parts are "a", "", "b" and "", which gives "x\a\b". The
  // 255 limit applies to each part, not to the joined path.
  while (start <= sub.size()) {
    size_t end = sub.find('\\', start);
    if (end == std::string::npos) end = sub.size();
    std::string part = sub.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (part.size() > 255) return false;
    if (!out->empty()) *out += '\\';
    *out += part;
  }
  return true;
}

HKEY OpenHandle(uintptr_t root, const std::string& path) {
  uintptr_t h = NewShellHandle();
  // The path is lowered here so that paths resolved from this handle match the map's keys
  // directly.
  TheShell().keys[h] = {root, Lower(path)};
  return HandleFrom<HKEY>(h);
}

RegistryKey* FindKey(uintptr_t root, const std::string& path) {
  auto& reg = TheShell().registry[root];
  auto it = reg.find(Lower(path));
  return it == reg.end() ? nullptr : &it->second;
}

}  // namespace

LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, void*,
                       HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  uintptr_t root;
  std::string base, path;
  if (!Resolve(key, &root, &base)) return ERROR_INVALID_HANDLE;
  if (!Join(base, subKey, &path)) return ERROR_INVALID_PARAMETER;
  auto& s = TheShell();
  // Has to be asked before the loop below, which inserts the key and would make every key look
  // old.
  bool existed = FindKey(root, path) != nullptr;
  // Every level on the way is made too.
  std::string level;
  size_t start = 0;
  // For "a\b\c" this touches "a", "a\b" and "a\b\c". Indexing the map adds a missing level and
  // leaves the values of an existing one alone.
  while (start <= path.size() && !path.empty()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    level = path.substr(0, end);
    s.registry[root][Lower(level)];
    start = end + 1;
  }
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = OpenHandle(root, path);
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  uintptr_t root;
  std::string base, path;
  if (!Resolve(key, &root, &base)) return ERROR_INVALID_HANDLE;
  if (!Join(base, subKey, &path)) return ERROR_INVALID_PARAMETER;
  // A root opens even when it has no entry of its own.
  if (!path.empty() && !FindKey(root, path)) return ERROR_FILE_NOT_FOUND;
  *result = OpenHandle(root, path);
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data,
                      DWORD size) {
  uintptr_t root;
  std::string path;
  if (!Resolve(key, &root, &path)) return ERROR_INVALID_HANDLE;
  if (size && !data) return ERROR_INVALID_PARAMETER;
  RegistryValue value;
  value.type = type;
  if (size) value.data.assign(data, data + size);
  // Indexing creates the key entry if it is missing, as for a root that had no value yet. An old
  // value of the same name is replaced whole, type included.
  TheShell().registry[root][Lower(path)].values[Lower(name ? name : "")] = std::move(value);
  // Runs after the store, so a DefaultText lookup from here on sees the new value.
  if (root == HandleValue(HKEY_CLASSES_ROOT)) PublishAssociations(Lower(path));
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data,
                        DWORD* size) {
  uintptr_t root;
  std::string path;
  if (!Resolve(key, &root, &path)) return ERROR_INVALID_HANDLE;
  if (data && !size) return ERROR_INVALID_PARAMETER;
  RegistryKey* k = FindKey(root, path);
  if (!k) return ERROR_FILE_NOT_FOUND;
  auto it = k->values.find(Lower(name ? name : ""));
  if (it == k->values.end()) return ERROR_FILE_NOT_FOUND;
  const RegistryValue& v = it->second;
  if (type) *type = v.type;
  DWORD need = DWORD(v.data.size());
  if (!data) {
    if (size) *size = need;
    return ERROR_SUCCESS;
  }
  // A 10-byte value with a 4-byte buffer copies nothing, sets the size to 10 and returns
  // ERROR_MORE_DATA; the type has already been written by then.
  if (*size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  if (need) memcpy(data, v.data.data(), need);
  *size = need;
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  uintptr_t v = HandleValue(key);
  if (v >= kFirstRoot && v <= kLastRoot) return ERROR_SUCCESS;
  // Drops only the handle: the key and its values stay in the registry. Closing the same handle
  // twice gives ERROR_INVALID_HANDLE.
  return TheShell().keys.erase(v) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

std::string DefaultText(const std::string& keyPath) {
  RegistryKey* k = FindKey(HandleValue(HKEY_CLASSES_ROOT), keyPath);
  if (!k) return {};
  auto it = k->values.find("");
  if (it == k->values.end()) return {};
  const RegistryValue& v = it->second;
  if (v.type != REG_SZ && v.type != REG_EXPAND_SZ) return {};
  const char* p = reinterpret_cast<const char*>(v.data.data());
  // The stored bytes need not end in a NUL, so the length is capped at the data size; an empty
  // vector may give a null pointer.
  return std::string(p ? p : "", p ? strnlen(p, v.data.size()) : 0);
}

}  // namespace tarn::win
