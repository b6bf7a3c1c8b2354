/*
 * Registers stand-alone loaders with an item provider and checks what processFile picks, converts
 * and passes to its block. The loaders answer either at once or from another thread, yet the tests
 * read the result as soon as processFile returns, so the call has to wait for the answer. Its
 * result and the error together tell success, a failed load and a provider without a usable type
 * apart.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/URL.h"
#include "Utilities/NSItemProvider+VantoraUtils.h"

namespace {

kit::ItemProvider::Loader answering(std::any item, kit::Ref<kit::Error> error = nullptr, bool later = false) {
    // Everything is captured by value because the loader runs after this function has returned.
    // The detached thread copies the values again, completion included, since it may outlive the
    // loader call.
    return [item, error, later](kit::ItemProvider::Completion completion) {
        if (later) {
            std::thread([=] { completion(item, error); }).detach();
        } else {
            completion(item, error);
        }
    };
}

TEST(ItemProviderLoadTest, FileUrlIsPreferredOverImage) {
    auto provider = kit::make<kit::ItemProvider>();
    // The image is registered first, so picking by order of registration would fail the test.
    provider->registerItemForTypeIdentifier("public.png", answering(std::string("image")));
    provider->registerItemForTypeIdentifier(kit::kUTTypeFileURL,
                                            answering(kit::URL::fileURLWithPath("/tmp/shared.txt"), nullptr, true));
    std::any loaded;
    EXPECT_TRUE(VantoraUtils::processFile(*provider, nullptr, [&](const std::any& item) { loaded = item; }));
    // The pointer form of any_cast yields null for a wrong type, so a wrong item fails here before
    // the next line could throw.
    ASSERT_TRUE(std::any_cast<kit::URL>(&loaded));
    EXPECT_EQ(std::any_cast<kit::URL>(loaded).path(), "/tmp/shared.txt");
}

TEST(ItemProviderLoadTest, BytesBecomeTheUrlTheySpell) {
    auto provider = kit::make<kit::ItemProvider>();
    // The loader delivers the raw bytes of this text. The item must arrive as a URL, whose path
    // has %20 decoded to a space.
    std::string text = "file:///tmp/a%20b.txt";
    provider->registerItemForTypeIdentifier(kit::kUTTypeFileURL,
                                            answering(std::vector<std::uint8_t>(text.begin(), text.end())));
    std::any loaded;
    EXPECT_TRUE(VantoraUtils::processFile(*provider, nullptr, [&](const std::any& item) { loaded = item; }));
    ASSERT_TRUE(std::any_cast<kit::URL>(&loaded));
    EXPECT_EQ(std::any_cast<kit::URL>(loaded).path(), "/tmp/a b.txt");
}

TEST(ItemProviderLoadTest, FailedLoadReportsErrorAndSkipsBlock) {
    auto provider = kit::make<kit::ItemProvider>();
    auto failure = kit::Error::make("Test", 7);
    provider->registerItemForTypeIdentifier(kit::kUTTypeMovie, answering({}, failure, true));
    bool called = false;
    kit::Ref<kit::Error> error;
    EXPECT_FALSE(VantoraUtils::processFile(*provider, &error, [&](const std::any&) { called = true; }));
    EXPECT_FALSE(called);
    // The loader's own error object is handed on, not a new one wrapped around it.
    EXPECT_EQ(error, failure);
}

TEST(ItemProviderLoadTest, ProviderWithoutAcceptedTypeLeavesErrorAlone) {
    auto provider = kit::make<kit::ItemProvider>();
    provider->registerItemForTypeIdentifier("public.plain-text", answering(std::string("text")));
    kit::Ref<kit::Error> error;
    // False with no error means that no accepted type was offered. The block may be null here
    // because there is no item to pass to it.
    EXPECT_FALSE(VantoraUtils::processFile(*provider, &error, nullptr));
    EXPECT_EQ(error, nullptr);
}

}  // namespace
