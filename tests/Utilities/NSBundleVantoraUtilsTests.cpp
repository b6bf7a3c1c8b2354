/*
 * Checks how bundles are loaded by name from a host bundle and found again among the loaded ones,
 * using empty bundle folders in a temporary directory that is removed after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Utilities/NSBundle+VantoraUtils.h"

using namespace VantoraUtils;

namespace {

class NSBundleVantoraUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nsbundle-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable string, and
        // pattern holds the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::string root_;
};

}  // namespace

TEST_F(NSBundleVantoraUtilsTest, LoadsANamedBundleAndFindsItAgain) {
    std::string hostPath = root_ + "/Host";
    std::filesystem::create_directories(hostPath + "/TargetBundleUnique.bundle");
    auto host = kit::Bundle::bundleWithPath(hostPath);
    ASSERT_TRUE(host);

    // The folder already exists, but a bundle is found only once it has been loaded. Loaded
    // bundles may outlast a test, hence the unusual name.
    EXPECT_FALSE(loadedBundleWithName("TargetBundleUnique"));
    EXPECT_FALSE(loadBundleWithName(*host, "MissingBundle"));
    auto loaded = loadBundleWithName(*host, "TargetBundleUnique");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->isLoaded());
    EXPECT_EQ(loadedBundleWithName("TargetBundleUnique"), loaded);
    EXPECT_EQ(loadedBundleWithName("TargetBundleUnique", "bundle"), loaded);
    EXPECT_FALSE(loadedBundleWithName("TargetBundleUnique", "framework"));
    EXPECT_FALSE(loadedBundleWithName("BundleUnique")) << "the whole last component must match";
}

TEST_F(NSBundleVantoraUtilsTest, TargetBundleIsTheMainBundle) {
    EXPECT_EQ(targetBundle(), kit::Bundle::mainBundle());
    EXPECT_EQ(targetBundle(), targetBundle());
}
