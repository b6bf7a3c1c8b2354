#pragma once

#include "network/URLCache.h"

// A URL cache that only stores: every look-up answers none.
class NSURLCacheWrite : public kit::URLCache {
public:
    using kit::URLCache::URLCache;

    kit::Ref<kit::CachedURLResponse> cachedResponseForRequest(const kit::URLRequest& request) override;
};
