/*
 * Runs the built mail program as a child process and judges it by its printed lines, exit status
 * and error text. The test server lives in the test process, so a test can also count the requests
 * the child made. Each run replaces the status and errors of the run before, so they must be
 * checked before the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScopedTemporaryHome.h"
#include "services/Task.h"
#include "testserver/TestServer.h"

// The POSIX environment of this process, an array that ends with a null pointer. Programs have to
// declare it themselves.
extern char** environ;

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kEmail = "ann@example.com";
constexpr const char* kPassword = "correct horse";

// Mail's compose window as a program, in a fresh home against a local server.
class VantoraMailProgramTest : public testing::Test {
protected:
    // The user is added before the server starts. A start that fails is a fatal failure in SetUp,
    // so the test body does not run.
    void SetUp() override {
        server_.addUser(kEmail, kPassword);
        ASSERT_EQ(server_.start(), nullptr);
    }
    void TearDown() override { server_.stop(); }

    // The lines the program printed; its status in `status`, its errors in `errors`.
    Strings runMail(const Strings& arguments) {
        // The child gets a full copy of this process's environment with one change, since the map
        // given to the task is all that this code passes on.
        std::map<std::string, std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            // Splits at the first equals sign, so an entry such as A=b=c becomes the name A with
            // the value b=c. Entries without the sign are dropped.
            if (const auto equals = text.find('='); equals != std::string::npos) {
                environment[text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
        // Set after the copy, so it replaces a value inherited from the shell that runs the tests.
        // The arguments carry only the address and the email.
        environment["VANTORA_PASSWORD"] = kPassword;
        auto task = kit::make<kit::Task>();
        // Built beside the desktop application's program.
        task->setExecutablePath((std::filesystem::path(VNT_DESKTOP_PROGRAM).parent_path() / "VantoraMail").string());
        // Headless, as scripts run it, also where the tests find a display.
        Strings headless = {"--headless"};
        headless.insert(headless.end(), arguments.begin(), arguments.end());
        task->setArguments(headless);
        task->setEnvironment(environment);
        task->setCapturesOutput(true);
        // Non-fatal because the function returns a value. A failed launch is still reported here,
        // before the checks on the output.
        EXPECT_EQ(task->launch(), nullptr);
        task->waitUntilExit();
        status = task->terminationStatus();
        errors = task->standardError();
        Strings lines;
        std::istringstream output(task->standardOutput());
        // A final newline adds no empty entry: two printed lines give exactly two strings, which
        // lets the tests compare whole lists.
        for (std::string line; std::getline(output, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    ScopedTemporaryHome home_;
    testserver::TestServer server_;
    // Starts at a value that none of the tests expects, so a check made before any run fails.
    int status = -1;
    std::string errors;
};

// The expected lines follow the run: the first panel asks for a sign-in and then shows the main
// view, the second window opens on the main view directly, the preferences appear, and signing out
// brings the sign-in view back.
TEST_F(VantoraMailProgramTest, ThePanelSignsInShowsTheMainViewInEachWindowAndSignsOut) {
    const auto lines = runMail({"--server", server_.baseURL(), "--email", kEmail, "--memory-keychain",
                                "--second-window", "--preferences", "--sign-out", "--timeout", "60"});
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(lines, (Strings{"panel: sign-in", "panel: main", "panel: main", "preferences: shown", "panel: sign-in"}))
        << errors;
    // Two windows but one login request: the second window uses the account the first one signed
    // in.
    EXPECT_EQ(server_.requestCount(testserver::Endpoint::Login), 1u);
}

TEST_F(VantoraMailProgramTest, TheCloseControlClosesAComposeWindowWhosePanelShowsTheMainView) {
    // The program presses each window's close control at the end and fails when one stays open.
    const auto lines = runMail({"--server", server_.baseURL(), "--email", kEmail, "--memory-keychain",
                                "--second-window", "--timeout", "60"});
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(lines, (Strings{"panel: sign-in", "panel: main", "panel: main"})) << errors;
}

// Without a server and an email the program reports the sign-in view and ends normally. A server
// address without an email is an incomplete request, which ends with status 2 and the usage text.
TEST_F(VantoraMailProgramTest, WithoutASignInThePanelShowsTheSignInView) {
    EXPECT_EQ(runMail({"--memory-keychain"}), Strings{"panel: sign-in"});
    EXPECT_EQ(status, 0) << errors;
    runMail({"--server", server_.baseURL()});
    EXPECT_EQ(status, 2);
    EXPECT_NE(errors.find("usage:"), std::string::npos);
}

}  // namespace
