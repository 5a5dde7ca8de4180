// The DBF table file.  All numbers little-endian.
//
// Header, 32 bytes at offset 0:
//
//   OFFSET  SIZE  MEANING
//   0       1     version: 0x03 without memo fields, 0x83 with a memo file
//   1       1     year of the last update, years since 1900
//   2       1     month of the last update, 1-12
//   3       1     day of the last update, 1-31
//   4       4     record count
//   8       2     header length: 32 x fields + 34 as written (descriptors and 0x0D 0x00);
//                 a foreign file's own value is kept
//   10      2     record length: 1 + the sum of the field lengths
//   12      17    zero when written here; a foreign file's bytes are kept
//   29      1     language driver: 0x03 (Windows ANSI) in tables created here; kept otherwise
//   30      2     zero when written here
//
// Field descriptor, 32 bytes each from offset 32, in field order, ended by 0x0D:
//
//   OFFSET  SIZE  MEANING
//   0       11    name, upper case, at most 10 characters, NUL-filled
//   11      1     type: C, D, L, M, N (F reads as N)
//   12      4     ignored (zero when written)
//   16      1     length; for C the low byte of a 16-bit length
//   17      1     decimals for N; for C the high byte of the length
//   18      14    zero
//
// Records follow at the header length: record n at header length + (n - 1) x record
// length; byte 0 is " " for a live record, "*" for a deleted one; the fields follow
// without separators.  One 0x1A follows the last record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn::dbf {

struct Header {
  uint8_t version;
  uint8_t year;
  uint8_t month;
  uint8_t day;
  uint8_t count[4];
  uint8_t headerLength[2];
  uint8_t recordLength[2];
  uint8_t reserved[17];
  uint8_t language;
  uint8_t reserved2[2];
};
static_assert(sizeof(Header) == 32);
static_assert(offsetof(Header, count) == 4);
static_assert(offsetof(Header, headerLength) == 8);
static_assert(offsetof(Header, recordLength) == 10);
static_assert(offsetof(Header, language) == 29);

struct Descriptor {
  char name[11];
  char type;
  uint8_t ignored[4];
  uint8_t length;
  uint8_t decimals;
  uint8_t reserved[14];
};
static_assert(sizeof(Descriptor) == 32);
static_assert(offsetof(Descriptor, type) == 11);
static_assert(offsetof(Descriptor, length) == 16);
static_assert(offsetof(Descriptor, decimals) == 17);

constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionMemo = 0x83;
constexpr uint8_t kLanguageAnsi = 0x03;
constexpr uint8_t kDescriptorEnd = 0x0D;
constexpr uint8_t kFileEnd = 0x1A;
constexpr uint32_t kMaxFields = (65535 - 34) / 32;

inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace tarn::dbf
