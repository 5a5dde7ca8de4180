// Little-endian fields of file formats, read only inside the bytes given (internal).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn::win {

struct Bytes {
  const uint8_t* data = nullptr;
  size_t size = 0;

  // True when [offset, offset + length) lies inside; safe against overflow.
  bool has(size_t offset, size_t length) const {
    return offset <= size && length <= size - offset;
  }
  uint8_t u8(size_t at) const { return data[at]; }
  uint16_t u16(size_t at) const { return uint16_t(data[at] | (data[at + 1] << 8)); }
  uint32_t u32(size_t at) const {
    return uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8) | (uint32_t(data[at + 2]) << 16) |
           (uint32_t(data[at + 3]) << 24);
  }
  int32_t s32(size_t at) const { return int32_t(u32(at)); }
  Bytes sub(size_t offset, size_t length) const { return {data + offset, length}; }
};

}  // namespace tarn::win
