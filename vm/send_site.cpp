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

void answerFromSiteSlowly(const SendSite& s, Item* receiver, Item* answer) {
  const Item& instance = *receiver;
  if (s.kind == SITE_GET) {
    Item* e = arrayElement(instance, s.slot);
    storeDirect(answer, e ? *e : nilItem());
    return;
  }
  Item value = *dereference(receiver + 1);
  if (arrayLength(instance) < s.slot) arrayResize(instance, int32_t(s.slot - arrayLength(instance)));
  if (Item* e = arrayElement(instance, s.slot)) storeDirect(e, value);
  storeDirect(answer, value);
}

}  // namespace tarn
