#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "foundation/Object.h"
#include "foundation/URLRequest.h"
#include "network/CachedURLResponse.h"

namespace kit {

// Answers kept in memory by method and URL, up to a capacity in bytes of body; the answers
// used least recently go first when room is needed. Subclasses change what is answered or
// kept. Safe to use from any thread.
class URLCache : public Object {
public:
    static constexpr std::size_t kDefaultMemoryCapacity = 4 * 1024 * 1024;

    explicit URLCache(std::size_t memoryCapacity = kDefaultMemoryCapacity) : capacity_(memoryCapacity) {}

    virtual Ref<CachedURLResponse> cachedResponseForRequest(const URLRequest& request);
    // A body larger than the capacity is not kept.
    virtual void storeCachedResponse(const Ref<CachedURLResponse>& cachedResponse, const URLRequest& request);
    void removeCachedResponseForRequest(const URLRequest& request);
    void removeAllCachedResponses();

    std::size_t memoryCapacity() const { return capacity_; }
    std::size_t currentMemoryUsage() const;

private:
    using Entry = std::pair<std::string, Ref<CachedURLResponse>>;
    static std::string keyFor(const URLRequest& request);
    void removeLocked(std::list<Entry>::iterator entry);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t usage_ = 0;
};

}  // namespace kit
