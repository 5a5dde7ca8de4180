#include "vm/send_site.h"

#include <cstring>

#include "vm/array.h"

namespace tarn {

SendSite sendSites[size_t(1) << kSendSiteBits];
uint32_t sendGeneration = 1;

void sendTablesChanged() {
  if (++sendGeneration == 0) {
    // after four billion changes a site filled long ago could match again: empty them
    std::memset(sendSites, 0, sizeof sendSites);
    sendGeneration = 1;
  }
}

Item* grownElement(const Item& instance, uint16_t slot) {
  if (arrayLength(instance) < slot) arrayResize(instance, int32_t(slot - arrayLength(instance)));
  return arrayElement(instance, slot);
}

}  // namespace tarn
