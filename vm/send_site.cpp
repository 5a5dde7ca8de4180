#include "vm/send_site.h"

#include <cstring>

#include "vm/array.h"

namespace tarn {

namespace {

// A power of two; a hot loop's sends spread over it by their code addresses.
constexpr int kSiteBits = 10;
constexpr size_t kSites = size_t(1) << kSiteBits;
SendSite sites[kSites];

}  // namespace

uint32_t sendGeneration = 1;

void sendTablesChanged() {
  if (++sendGeneration == 0) {
    // after four billion changes a site filled long ago could match again: empty them
    std::memset(sites, 0, sizeof sites);
    sendGeneration = 1;
  }
}

SendSite& sendSiteAt(const uint8_t* code) {
  uint64_t key = reinterpret_cast<uintptr_t>(code) * 0x9E3779B97F4A7C15ull;
  return sites[key >> (64 - kSiteBits)];
}

Item* grownElement(const Item& instance, uint16_t slot) {
  if (arrayLength(instance) < slot) arrayResize(instance, int32_t(slot - arrayLength(instance)));
  return arrayElement(instance, slot);
}

}  // namespace tarn
