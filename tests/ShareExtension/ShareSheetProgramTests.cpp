/*
 * Runs the built share-sheet program as a child process and checks its exit status, the URLs it
 * prints and its error text. The fixture makes files in a folder below a temporary home;
 * runShareSheet starts the program there and splits its output into lines for comparison. The
 * tests expect status 0 after sending, 1 after cancelling and 2 for a command line that is
 * refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScopedTemporaryHome.h"
#include "services/Task.h"

namespace {

namespace fs = std::filesystem;

struct Run {
    int status;
    std::vector<std::string> lines;  // standard output
    std::string errors;
};

// Runs the share-sheet program with the arguments in the folder, with the workspace
// printing the URLs instead of opening them.
Run runShareSheet(const fs::path& folder, std::vector<std::string> arguments) {
    // These go in front because a test's own arguments may contain "--", after which "--odd é.txt"
    // has to count as a file name and not as an option.
    arguments.insert(arguments.begin(), {"--headless", "--print-urls"});
    auto task = kit::make<kit::Task>();
    task->setExecutablePath(VNT_SHARE_SHEET_PROGRAM);
    task->setArguments(arguments);
    task->setCurrentDirectoryPath(folder.string());
    task->setCapturesOutput(true);
    EXPECT_EQ(task->launch(), nullptr);
    task->waitUntilExit();
    Run run{task->terminationStatus(), {}, task->standardError()};
    std::istringstream output(task->standardOutput());
    for (std::string line; std::getline(output, line);) {
        run.lines.push_back(line);
    }
    return run;
}

class ShareSheetProgramTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = home_.temporary() / "shared";
        fs::create_directories(folder_);
        // The expected URLs below spell the folder as it is; it must need no escapes.
        ASSERT_EQ(folder_.string().find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/"),
                  std::string::npos);
    }
    fs::path file(const std::string& name) {
        std::ofstream(folder_ / name) << "shared\n";
        return folder_ / name;
    }

    ScopedTemporaryHome home_;
    fs::path folder_;
};

TEST_F(ShareSheetProgramTest, HandsTheFilesToTheDesktopApplicationAndCompletes) {
    file("Q3 report & notes #1 100%.pdf");
    file("--odd é.txt");
    // The first name is relative, so it is found only because the program runs in folder_. The
    // "--" lets the second name begin with dashes.
    auto run = runShareSheet(folder_, {"--message", "Q3 report & notes #1 100%.pdf", "--", "--odd é.txt"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The folder is absolute, so its leading slash separates it from "message" and no slash is
    // added here.
    const std::string prefix = "vantora://message" + folder_.string();
    EXPECT_EQ(run.lines, (std::vector<std::string>{"vantora://init",
                                                   prefix + "/Q3%20report%20%26%20notes%20%231%20100%25.pdf",
                                                   prefix + "/--odd%20%C3%A9.txt"}));
}

TEST_F(ShareSheetProgramTest, CancelOpensNothing) {
    auto shared = file("a.txt");
    auto run = runShareSheet(folder_, {"--cancel", shared.string()});
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_TRUE(run.lines.empty());
}

TEST_F(ShareSheetProgramTest, RefusesAWrongCommandLineBeforeShowingTheSheet) {
    file("a.txt");
    // The three refusals are no file at all, a file that does not exist, and a dashed name without
    // "--" before it, even though a.txt is there.
    for (const auto& arguments : std::vector<std::vector<std::string>>{{}, {"missing.txt"}, {"--odd", "a.txt"}}) {
        auto run = runShareSheet(folder_, arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_NE(run.errors.find("usage:"), std::string::npos);
    }
}

}  // namespace
