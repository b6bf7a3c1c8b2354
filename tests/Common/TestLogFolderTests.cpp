/*
 * Builds a small temporary tree with one file that holds a searched text and one that does not,
 * three folders down, and checks that filesContainingAny descends to them, returns just the
 * matching file and gives an empty list for a text found nowhere.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ScopedTemporaryHome.h"
#include "TestLogFolder.h"

namespace {

TEST(TestLogFolder, FindsAKeyInAnyFileBelowTheFolder) {
    ScopedTemporaryHome home;
    auto nested = home.root() / "group" / "logs" / "application";
    std::filesystem::create_directories(nested);
    std::ofstream(nested / "clean.log") << "GET https://host/api?api_key=<redacted>\n";
    std::ofstream(nested / "leak.log") << "Authorization: Basic a2V5LTEyMzQ6eA== key-1234\n";

    auto found = TestLogFolder::filesContainingAny(home.root(), {"key-1234", "absent"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().filename(), "leak.log");
    EXPECT_TRUE(TestLogFolder::filesContainingAny(home.root(), {"absent"}).empty());
}

}  // namespace
