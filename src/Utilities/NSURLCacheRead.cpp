/*
 * Drops the response; look-ups keep the behaviour inherited from kit::URLCache.
 */
#include "Utilities/NSURLCacheRead.h"

void NSURLCacheRead::storeCachedResponse(const kit::Ref<kit::CachedURLResponse>&, const kit::URLRequest&) {}
