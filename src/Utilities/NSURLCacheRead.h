#pragma once

#include "network/URLCache.h"

// A URL cache that only answers: storing a response does nothing, so it serves what was
// put into it before and never grows.
class NSURLCacheRead : public kit::URLCache {
public:
    using kit::URLCache::URLCache;

    void storeCachedResponse(const kit::Ref<kit::CachedURLResponse>& cachedResponse,
                             const kit::URLRequest& request) override;
};
