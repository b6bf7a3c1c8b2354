/*
 * Keeps answers in a list ordered by last use, with a map from key to list position for lookup.
 * List, map and byte count change together under one mutex. Storing drops an entry with the same
 * key, then evicts from the back until the body fits.
 */
#include "network/URLCache.h"

namespace kit {

std::string URLCache::keyFor(const URLRequest& request) {
    return request.HTTPMethod() + " " + (request.URL() ? request.URL()->absoluteString() : std::string());
}

Ref<CachedURLResponse> URLCache::cachedResponseForRequest(const URLRequest& request) {
    std::lock_guard lock(mutex_);
    auto found = index_.find(keyFor(request));
    if (found == index_.end()) {
        return nullptr;
    }
    // Relinks the node in place, so the iterator in the map stays valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
}

void URLCache::storeCachedResponse(const Ref<CachedURLResponse>& cachedResponse, const URLRequest& request) {
    if (!cachedResponse || cachedResponse->data().size() > capacity_) {
        return;
    }
    auto key = keyFor(request);
    std::lock_guard lock(mutex_);
    if (auto found = index_.find(key); found != index_.end()) {
        removeLocked(found->second);
    }
    // With capacity 100 and bodies of 50 and, at the back, 40, a new 30 would make 120: the 40
    // goes, leaving 80.
    while (!entries_.empty() && usage_ + cachedResponse->data().size() > capacity_) {
        removeLocked(std::prev(entries_.end()));
    }
    entries_.emplace_front(key, cachedResponse);
    index_[key] = entries_.begin();
    usage_ += cachedResponse->data().size();
}

void URLCache::removeCachedResponseForRequest(const URLRequest& request) {
    std::lock_guard lock(mutex_);
    if (auto found = index_.find(keyFor(request)); found != index_.end()) {
        removeLocked(found->second);
    }
}

void URLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    index_.clear();
    usage_ = 0;
}

std::size_t URLCache::currentMemoryUsage() const {
    std::lock_guard lock(mutex_);
    return usage_;
}

// The caller holds the mutex. The list node goes last, because its size and key are still read
// from it.
void URLCache::removeLocked(std::list<Entry>::iterator entry) {
    usage_ -= entry->second->data().size();
    index_.erase(entry->first);
    entries_.erase(entry);
}

}  // namespace kit
