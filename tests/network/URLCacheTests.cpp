/*
 * Checks an in-memory response cache: lookup by method and URL, removal, and eviction by least
 * recent use under a byte limit. The body sizes are small enough to add up by hand, and the
 * reported memory usage confirms what was kept.
 */
#include <gtest/gtest.h>

#include "network/URLCache.h"

using kit::CachedURLResponse;
using kit::Ref;

namespace {

// The URL is dereferenced unchecked, so callers must pass one that parses.
kit::URLRequest requestFor(const std::string& url, const std::string& method = "GET") {
    kit::URLRequest request(*kit::URL::URLWithString(url));
    request.setHTTPMethod(method);
    return request;
}

Ref<CachedURLResponse> cached(const std::string& url, std::string body) {
    auto response = kit::make<kit::HTTPURLResponse>(*kit::URL::URLWithString(url), 200, kit::URLRequest::HeaderFields{});
    return kit::make<CachedURLResponse>(response, std::move(body));
}

TEST(URLCacheTest, AnswersWhatWasStoredForTheSameMethodAndURL) {
    kit::URLCache cache;
    auto stored = cached("https://h/a", "body");
    cache.storeCachedResponse(stored, requestFor("https://h/a"));

    // Compares references: the cache must give back the very object that was stored.
    EXPECT_EQ(cache.cachedResponseForRequest(requestFor("https://h/a")), stored);
    EXPECT_EQ(cache.cachedResponseForRequest(requestFor("https://h/a", "POST")), nullptr);
    EXPECT_EQ(cache.cachedResponseForRequest(requestFor("https://h/b")), nullptr);

    cache.removeCachedResponseForRequest(requestFor("https://h/a"));
    EXPECT_EQ(cache.cachedResponseForRequest(requestFor("https://h/a")), nullptr);
    EXPECT_EQ(cache.currentMemoryUsage(), 0u);
}

TEST(URLCacheTest, LeastRecentlyUsedAnswerMakesRoomAndOversizedOnesAreNotKept) {
    // With room for 10 bytes, a and b take 4 + 4 = 8. Adding c would make 12, so one must go, and
    // the lookup of a leaves b as the oldest.
    kit::URLCache cache(10);
    cache.storeCachedResponse(cached("https://h/a", "aaaa"), requestFor("https://h/a"));
    cache.storeCachedResponse(cached("https://h/b", "bbbb"), requestFor("https://h/b"));
    ASSERT_NE(cache.cachedResponseForRequest(requestFor("https://h/a")), nullptr);  // a is now the fresher
    cache.storeCachedResponse(cached("https://h/c", "cccc"), requestFor("https://h/c"));

    EXPECT_NE(cache.cachedResponseForRequest(requestFor("https://h/a")), nullptr);
    EXPECT_EQ(cache.cachedResponseForRequest(requestFor("https://h/b")), nullptr);
    EXPECT_NE(cache.cachedResponseForRequest(requestFor("https://h/c")), nullptr);
    EXPECT_EQ(cache.currentMemoryUsage(), 8u);

    // A body of 12 bytes can never fit in 10. It must be refused without evicting a and c, so the
    // usage stays at 8.
    cache.storeCachedResponse(cached("https://h/big", "0123456789ab"), requestFor("https://h/big"));
    EXPECT_EQ(cache.cachedResponseForRequest(requestFor("https://h/big")), nullptr);
    EXPECT_EQ(cache.currentMemoryUsage(), 8u);
}

}  // namespace
