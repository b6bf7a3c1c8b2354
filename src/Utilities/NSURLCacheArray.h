#pragma once

#include <mutex>
#include <vector>

#include "network/URLCache.h"

// A URL cache made of other caches: a look-up asks them in the order they were registered
// and answers the first response found; a response is stored in every one of them, in that
// order. Without registered caches every look-up misses and every store is dropped.
class NSURLCacheArray : public kit::URLCache {
public:
    void registerCache(const kit::Ref<kit::URLCache>& cache);
    std::vector<kit::Ref<kit::URLCache>> array() const;

    kit::Ref<kit::CachedURLResponse> cachedResponseForRequest(const kit::URLRequest& request) override;
    void storeCachedResponse(const kit::Ref<kit::CachedURLResponse>& cachedResponse,
                             const kit::URLRequest& request) override;

private:
    mutable std::mutex mutex_;
    std::vector<kit::Ref<kit::URLCache>> array_;
};
