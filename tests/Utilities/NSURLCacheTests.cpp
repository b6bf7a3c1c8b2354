/*
 * Checks three variants of a URL cache: one that drops what it is asked to store, one that stores
 * but does not answer, and one that passes requests on to a list of registered caches. The tests
 * store and look up with equal requests and compare the returned objects by identity.
 */
#include <gtest/gtest.h>

#include "Utilities/NSURLCacheArray.h"
#include "Utilities/NSURLCacheRead.h"
#include "Utilities/NSURLCacheWrite.h"

using kit::CachedURLResponse;
using kit::Ref;

namespace {

// The optional URL is dereferenced unchecked, so the text must be a valid URL.
kit::URLRequest requestFor(const std::string& url) { return kit::URLRequest(*kit::URL::URLWithString(url)); }

Ref<CachedURLResponse> cached(const std::string& body) {
    auto response = kit::make<kit::HTTPURLResponse>(*kit::URL::URLWithString("https://h/a"), 200,
                                                    kit::URLRequest::HeaderFields{});
    // The length of the body is what the memory checks count: "x" makes a usage of 1.
    return kit::make<CachedURLResponse>(response, body);
}

TEST(NSURLCacheTest, ReadCacheNeverStoresAndWriteCacheNeverAnswers) {
    auto request = requestFor("https://h/a");
    auto read = kit::make<NSURLCacheRead>();
    read->storeCachedResponse(cached("x"), request);
    EXPECT_EQ(read->cachedResponseForRequest(request), nullptr);
    // Usage of 0 shows that the response was dropped, not merely withheld as in the write cache.
    EXPECT_EQ(read->currentMemoryUsage(), 0u);

    auto write = kit::make<NSURLCacheWrite>();
    write->storeCachedResponse(cached("x"), request);
    EXPECT_EQ(write->cachedResponseForRequest(request), nullptr);
    EXPECT_EQ(write->currentMemoryUsage(), 1u);  // kept, just never answered
}

TEST(NSURLCacheTest, ArrayWithoutCachesMissesEveryLookUpAndDropsEveryStore) {
    NSURLCacheArray caches;
    auto request = requestFor("https://h/a");
    // With no cache registered, storing has no effect and is no error.
    caches.storeCachedResponse(cached("x"), request);
    EXPECT_EQ(caches.cachedResponseForRequest(request), nullptr);
    EXPECT_TRUE(caches.array().empty());
}

TEST(NSURLCacheTest, ArrayAnswersTheFirstRegisteredHitAndStoresInEveryCache) {
    auto request = requestFor("https://h/a");
    auto first = kit::make<kit::URLCache>();
    auto second = kit::make<kit::URLCache>();
    auto fromSecond = cached("second");
    // Goes directly into the second cache, so the first one misses and the look-up has to move on
    // to the next.
    second->storeCachedResponse(fromSecond, request);

    NSURLCacheArray caches;
    caches.registerCache(first);
    caches.registerCache(second);
    EXPECT_EQ(caches.cachedResponseForRequest(request), fromSecond);

    auto stored = cached("both");
    caches.storeCachedResponse(stored, request);
    // Storing through the array reaches both caches; in the second one the new response replaces
    // the earlier one for the same request.
    EXPECT_EQ(first->cachedResponseForRequest(request), stored);
    EXPECT_EQ(second->cachedResponseForRequest(request), stored);
    EXPECT_EQ(caches.cachedResponseForRequest(request), stored);
    EXPECT_EQ(caches.array(), (std::vector<Ref<kit::URLCache>>{first, second}));
}

}  // namespace
