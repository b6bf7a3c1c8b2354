/*
 * Turns a login item on and off inside a temporary home and reads back the desktop entry it leaves
 * in the autostart folder. The tests compare whole lines of that file, so they fix the exact
 * quoting of the command as well as the entry's place. Two further tests cover registrations that
 * must fail: identifiers unfit for a file name, and an autostart folder that cannot be created.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ScopedTemporaryHome.h"
#include "services/LoginItem.h"

namespace {

// A file that cannot be opened yields an empty string, so the searches on it fail as ordinary
// expectations instead of throwing.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LoginItemTest : public testing::Test {
protected:
    ScopedTemporaryHome home_;
};

TEST_F(LoginItemTest, EnablingWritesTheAutostartEntryAndDisablingRemovesIt) {
    kit::LoginItem item("com.example.Helper", "Example Helper", {"/opt/example/bin/helper", "--hidden"});
    EXPECT_EQ(item.entryPath(), home_.configHome() / "autostart" / "com.example.Helper.desktop");
    EXPECT_FALSE(item.isEnabled());

    kit::Ref<kit::Error> error;
    ASSERT_TRUE(item.setEnabled(true, &error));
    EXPECT_TRUE(item.isEnabled());
    std::string entry = contents(item.entryPath());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nName=Example Helper\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=/opt/example/bin/helper --hidden\n"), std::string::npos);

    ASSERT_TRUE(item.setEnabled(true));  // a second time rewrites the same entry
    ASSERT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(std::filesystem::exists(item.entryPath()));
    EXPECT_TRUE(item.setEnabled(false));  // already gone
}

TEST_F(LoginItemTest, QuotesArgumentsForTheExecKey) {
    // Quoting has two layers. A quote, dollar sign or backslash gets a backslash inside the quoted
    // argument, then the desktop file's string escaping doubles every backslash. One backslash in
    // the argument thus becomes two, then four in the file, and a quote ends up behind two
    // backslashes. A percent sign is doubled without any quoting, since a single one starts a
    // field code.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/bin/plain", "/usr/bin/plain"},
        {"/path with space/helper", "\"/path with space/helper\""},
        {"100%", "100%%"},
        {"say \"hi\" $HOME", "\"say \\\\\"hi\\\\\" \\\\$HOME\""},
        {"back\\slash", "\"back\\\\\\\\slash\""},
        {"", "\"\""},
    };
    for (const auto& [argument, expected] : cases) {
        SCOPED_TRACE(argument);
        kit::LoginItem item("com.example.Quoted", "Quoted", {"/bin/helper", argument});
        ASSERT_TRUE(item.setEnabled(true));
        EXPECT_NE(contents(item.entryPath()).find("\nExec=/bin/helper " + expected + "\n"), std::string::npos)
            << contents(item.entryPath());
    }
}

TEST_F(LoginItemTest, RefusesIdentifiersThatLeaveTheAutostartFolder) {
    for (std::string identifier : {"", "../escape", "a/b", ".hidden", "with space"}) {
        SCOPED_TRACE(identifier);
        kit::LoginItem item(identifier, "Bad", {"/bin/true"});
        // A refused identifier shows up as an empty path even before anything is enabled.
        EXPECT_TRUE(item.entryPath().empty());
        kit::Ref<kit::Error> error;
        EXPECT_FALSE(item.setEnabled(true, &error));
        EXPECT_TRUE(error);
    }
    EXPECT_FALSE(std::filesystem::exists(home_.root() / "escape.desktop"));
}

TEST_F(LoginItemTest, ReportsAFolderThatCannotBeMade) {
    // A plain file where the autostart folder belongs makes every registration fail.
    std::filesystem::create_directories(home_.configHome());
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // item tries to use its path as a folder.
    std::ofstream(home_.configHome() / "autostart") << "not a folder";
    kit::LoginItem item("com.example.Helper", "Helper", {"/bin/true"});
    kit::Ref<kit::Error> error;
    EXPECT_FALSE(item.setEnabled(true, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kit::kCocoaErrorDomain);
    EXPECT_FALSE(item.isEnabled());
}

}  // namespace
