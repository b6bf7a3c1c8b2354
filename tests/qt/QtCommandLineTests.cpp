#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt/QtCommandLine.h"

namespace {

using kit::qt::QtCommandLine;
using Strings = std::vector<std::string>;

struct Case {
    const char* what;
    Strings given;
    Strings program;  // what the program reads after its name
    Strings qt;       // what goes to Qt after the program's name
    std::string platform;
};

// Qt's options, with and without values, in the forms Qt takes, are set apart from the
// program's own; a "--" ends them, and an option at the end without its value stays the
// program's.
TEST(QtCommandLineTest, SetsQtsOwnOptionsApartFromTheProgramsArguments) {
    const std::vector<Case> cases = {
        {"none", {"--headless", "a.txt"}, {"--headless", "a.txt"}, {}, ""},
        {"platform and style",
         {"-platform", "offscreen", "--server", "https://x", "-style", "Fusion", "a.txt"},
         {"--server", "https://x", "a.txt"},
         {"-platform", "offscreen", "-style", "Fusion"},
         "offscreen"},
        {"two dashes and joined values",
         {"--platform", "xcb", "-style=Fusion", "-reverse", "--yes"},
         {"--yes"},
         {"--platform", "xcb", "-style=Fusion", "-reverse"},
         "xcb"},
        {"X11's own", {"-display", ":3", "-geometry", "10x10", "b"}, {"b"}, {"-display", ":3", "-geometry", "10x10"}, ""},
        {"after --", {"-reverse", "--", "-style", "Fusion"}, {"--", "-style", "Fusion"}, {"-reverse"}, ""},
        {"value missing", {"a.txt", "-platform"}, {"a.txt", "-platform"}, {}, ""},
        {"a value that looks like a file", {"-stylesheet", "look.qss", "c.txt"}, {"c.txt"}, {"-stylesheet", "look.qss"}, ""},
    };
    for (const auto& c : cases) {
        Strings storage = {"program"};
        storage.insert(storage.end(), c.given.begin(), c.given.end());
        std::vector<char*> argv;
        for (auto& argument : storage) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int argc = int(storage.size());
        QtCommandLine line(argc, argv.data());

        Strings program(argv.begin() + 1, argv.begin() + argc);
        EXPECT_EQ(program, c.program) << c.what;
        EXPECT_EQ(argv[argc], nullptr) << c.what;
        EXPECT_EQ(line.options(), c.qt) << c.what;
        ASSERT_EQ(line.argc(), int(c.qt.size()) + 1) << c.what;
        EXPECT_STREQ(line.argv()[0], "program") << c.what;
        EXPECT_EQ(line.argv()[line.argc()], nullptr) << c.what;
        EXPECT_EQ(line.platform(), c.platform) << c.what;
    }
}

}  // namespace
