#include "vm/send_site.h"

#include <cstring>

#include "vm/array.h"

namespace tarn {

SendSite sendSites[size_t(1) << kSendSiteBits];
uint64_t sendGeneration = 1;

// Every site, in the table or held by a translated send, compares its generation with
// this one; at 64 bits the counter cannot come round to a value a site was filled with.
void sendTablesChanged() { ++sendGeneration; }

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
