/*
 * Fans requests out to the registered caches, with mutex_ guarding the list.
 */
#include "Utilities/NSURLCacheArray.h"

void NSURLCacheArray::registerCache(const kit::Ref<kit::URLCache>& cache) {
    std::lock_guard lock(mutex_);
    array_.push_back(cache);
}

std::vector<kit::Ref<kit::URLCache>> NSURLCacheArray::array() const {
    std::lock_guard lock(mutex_);
    return array_;
}

kit::Ref<kit::CachedURLResponse> NSURLCacheArray::cachedResponseForRequest(const kit::URLRequest& request) {
    // array() returns a copy, so the caches are called without the lock held. A cache registered
    // during the walk is first asked on the next call.
    for (const auto& cache : array()) {
        if (auto found = cache->cachedResponseForRequest(request)) {
            return found;
        }
    }
    return nullptr;
}

void NSURLCacheArray::storeCachedResponse(const kit::Ref<kit::CachedURLResponse>& cachedResponse,
                                          const kit::URLRequest& request) {
    for (const auto& cache : array()) {
        cache->storeCachedResponse(cachedResponse, request);
    }
}
