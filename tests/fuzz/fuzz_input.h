// Reads a fuzzer's bytes as the values a target needs; zeros once they run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tarn {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  template <typename T>
  T raw() {
    T value{};
    size_t n = sizeof(T) < size_ - pos_ ? sizeof(T) : size_ - pos_;
    std::memcpy(&value, data_ + pos_, n);
    pos_ += n;
    return value;
  }

  // The next count bytes (fewer when the input ends first).
  std::string_view text(size_t count) {
    size_t n = count < size_ - pos_ ? count : size_ - pos_;
    std::string_view t(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return t;
  }
  std::string_view rest() { return text(size_ - pos_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Numbers the bit patterns of the input rarely reach on their own.
inline double specialNumber(uint8_t k, double fromInput) {
  static const double kSpecial[] = {
      0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 0.005, 0.995, 999999999.0, -999999999.0, 1e9, 1e10,
      1e15, 1e18, 1e19, 1e20, 9.999999999e63, 1e64, 1e299, 1e300, 1.7976931348623157e308,
      -1.7976931348623157e308, 4.9e-324, 2.2250738585072014e-308,
      __builtin_inf(), -__builtin_inf(), __builtin_nan(""), -__builtin_nan(""),
  };
  constexpr size_t count = sizeof kSpecial / sizeof kSpecial[0];
  return k < count ? kSpecial[k] : fromInput;
}

}  // namespace tarn
