/*
 * Checks how folders on disk become Bundle objects: their resources, their Info.json dictionary,
 * their load state and the main bundle. Each test gets its own temporary root, makeBundle puts
 * folders in it, and Bundle::bundleWithPath takes their paths. The main bundle and the list of
 * loaded bundles are reached through static calls and are shared by the tests, so a test that
 * reconfigures the main bundle has to put it back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/Bundle.h"

using namespace kit;

namespace {

class BundleTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the real folder's name.
        std::string pattern = (std::filesystem::temp_directory_path() / "bundle-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string makeBundle(const std::string& name, const std::string& info = "") {
        std::string path = root_ + "/" + name;
        std::filesystem::create_directories(path);
        // An empty info leaves Info.json out altogether; it does not write an empty file.
        if (!info.empty()) {
            std::ofstream(path + "/Info.json") << info;
        }
        return path;
    }

    std::string root_;
};

}  // namespace

TEST_F(BundleTest, ReadsResourcesAndTheInfoDictionary) {
    std::string path = makeBundle("Res.bundle", R"({"CFBundleIdentifier": "com.example.res", "Version": 3})");
    std::ofstream(path + "/Main.storyboard") << "x";
    std::ofstream(path + "/README") << "x";
    auto bundle = Bundle::bundleWithPath(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle, Bundle::bundleWithPath(path + "/")) << "one object per folder";
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.res");
    EXPECT_EQ(bundle->infoDictionary()["Version"], 3);
    EXPECT_EQ(bundle->resourcePath(), path);
    EXPECT_EQ(bundle->pathForResource("Main", "storyboard"), path + "/Main.storyboard");
    // An empty type means no extension, so the name is looked up as README, without a dot at the
    // end.
    EXPECT_EQ(bundle->pathForResource("README", ""), path + "/README");
    EXPECT_FALSE(bundle->pathForResource("Missing", "storyboard"));
}

TEST_F(BundleTest, AMissingFolderOrABadInfoFileIsHandled) {
    EXPECT_FALSE(Bundle::bundleWithPath(root_ + "/nothing"));
    auto bundle = Bundle::bundleWithPath(makeBundle("Broken.bundle", "{not json"));
    ASSERT_TRUE(bundle);
    // Text that does not parse still gives a JSON object, so callers can look up keys without
    // testing its kind first.
    EXPECT_TRUE(bundle->infoDictionary().is_object());
    EXPECT_FALSE(bundle->bundleIdentifier());
}

TEST_F(BundleTest, LoadedBundlesFollowTheMainBundleInLoadOrder) {
    auto second = Bundle::bundleWithPath(makeBundle("Second.bundle"));
    auto first = Bundle::bundleWithPath(makeBundle("First.bundle"));
    EXPECT_FALSE(first->isLoaded());
    EXPECT_TRUE(second->load());
    EXPECT_TRUE(first->load());
    // Loading again succeeds too, but must not move the bundle behind First: the check of
    // neighbouring positions below would then fail.
    EXPECT_TRUE(second->load());
    auto all = Bundle::allBundles();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front(), Bundle::mainBundle());
    auto secondAt = std::find(all.begin(), all.end(), second);
    auto firstAt = std::find(all.begin(), all.end(), first);
    ASSERT_NE(secondAt, all.end());
    EXPECT_EQ(firstAt, secondAt + 1) << "loaded once each, in load order";
}

TEST_F(BundleTest, TheHostConfiguresTheMainBundle) {
    auto main = Bundle::mainBundle();
    std::string oldPath = main->resourcePath();
    std::string oldIdentifier = main->bundleIdentifier().value_or("");
    EXPECT_FALSE(oldIdentifier.empty());

    std::string resources = makeBundle("MainResources");
    std::ofstream(resources + "/clientConfig.json") << "{}";
    Bundle::configureMainBundle(resources, "org.example.test");
    EXPECT_EQ(Bundle::mainBundle(), main);
    EXPECT_EQ(main->bundleIdentifier(), "org.example.test");
    EXPECT_EQ(main->pathForResource("clientConfig", "json"), resources + "/clientConfig.json");
    EXPECT_TRUE(main->isLoaded());

    // The checks above are EXPECTs, so this restoring call is reached even when one of them fails.
    Bundle::configureMainBundle(oldPath, oldIdentifier);
}
