/*
 * Runs the desktop program as a child process against a local HTTPS server and judges it by exit
 * status, standard output and what the server then holds. SetUp starts the server first, because
 * runDesktop needs its base URL and CA file for the common options it puts before a test's own.
 * Status 0 covers both a finished and a declined upload, 1 a failed sign-in or upload, and 2 a
 * refused command line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ScopedTemporaryHome.h"
#include "foundation/CharacterSet.h"
#include "foundation/PercentEncoding.h"
#include "services/Task.h"
#include "testserver/TestServer.h"

// POSIX leaves this array for the program to declare; a null pointer ends it, which is where the
// loop in runDesktop stops.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

constexpr const char* kEmail = "ann@example.com";
constexpr const char* kPassword = "correct horse";

struct ProgramRun {
    int status;
    Strings lines;  // standard output
    std::string errors;
};

// The desktop application run as a program in a fresh home against a local HTTPS server.
class VantoraDesktopProgramTest : public testing::Test {
protected:
    void SetUp() override {
        server_ = testserver::TestServer::httpsWithUser(home_.root() / "ca", kEmail, kPassword);
        // A failed start ends SetUp here. gtest then skips the test body but still calls TearDown,
        // so server_ has to be set by now.
        ASSERT_EQ(server_->start(), nullptr);
        fs::create_directories(folder());
    }
    void TearDown() override { server_->stop(); }

    fs::path folder() const { return home_.temporary() / "files"; }
    std::string file(const std::string& name, const std::string& contents) const {
        // The stream is a temporary, closed at the end of this statement, so the contents are on
        // disk before a child process reads them.
        std::ofstream(folder() / name) << contents;
        return (folder() / name).string();
    }
    // Signs in with the password given in the environment, then does what the arguments say.
    ProgramRun runDesktop(Strings arguments, const std::string& password = kPassword) {
        Strings all = {"--headless", "--server", server_->baseURL(), "--email", kEmail, "--memory-keychain",
                       "--ca-file", server_->caFilePath().string(), "--timeout", "60"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::map<std::string, std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            // Split at the first '=' only, as a value may hold more of them: "A=b=c" gives the
            // name A and the value "b=c".
            const auto equals = text.find('=');
            if (equals != std::string::npos) {
                environment[text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
        // Set after the copy, so the password a test gives replaces one already in this process's
        // environment.
        environment["VANTORA_PASSWORD"] = password;
        auto task = kit::make<kit::Task>();
        task->setExecutablePath(VNT_DESKTOP_PROGRAM);
        task->setArguments(all);
        task->setEnvironment(environment);
        task->setCapturesOutput(true);
        // Not an ASSERT, since gtest's fatal assertions need a function that returns void.
        EXPECT_EQ(task->launch(), nullptr);
        task->waitUntilExit();
        ProgramRun result{task->terminationStatus(), {}, task->standardError()};
        std::istringstream output(task->standardOutput());
        // A newline at the end makes no extra entry: "a\nb\n" gives two lines and empty output
        // gives none.
        for (std::string line; std::getline(output, line);) {
            result.lines.push_back(line);
        }
        return result;
    }
    // The download URLs of the account's links on the server.
    std::set<std::string> serverLinkURLs() const {
        std::set<std::string> urls;
        for (const auto& link : server_->fileLinks(kEmail)) {
            urls.insert(link.value("url", ""));
        }
        return urls;
    }

    // Declared before server_ and so destroyed after it: the server's CA folder lies inside this
    // home.
    ScopedTemporaryHome home_;
    std::unique_ptr<testserver::TestServer> server_;
};

TEST_F(VantoraDesktopProgramTest, SignsInUploadsEachFileIntoAFileLinkAndPrintsTheLinks) {
    const auto report = file("Q3 report & notes.pdf", "%PDF-1.4 the report");
    const auto notes = file("notes.txt", "notes");
    auto run = runDesktop({"--", report, notes});
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u) << run.errors;
    // Sets, because either order of the links is accepted. The size check above catches a link
    // printed twice, which a set would hide.
    EXPECT_EQ(std::set<std::string>(run.lines.begin(), run.lines.end()), serverLinkURLs());
    std::set<std::string> uploaded;
    for (const auto& attachment : server_->attachments(kEmail)) {
        uploaded.insert(attachment.filename);
    }
    EXPECT_EQ(uploaded, (std::set<std::string>{"Q3 report & notes.pdf", "notes.txt"}));
}

TEST_F(VantoraDesktopProgramTest, AWrongPasswordEndsWithAnErrorAndUploadsNothing) {
    const auto notes = file("notes.txt", "notes");
    auto run = runDesktop({notes}, "wrong");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.errors.find("sign-in failed"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("VNTErrorDomain error"), std::string::npos) << "the reason, not the error's code";
    EXPECT_TRUE(server_->attachments(kEmail).empty());
}

TEST_F(VantoraDesktopProgramTest, AURLFromTheShareExtensionUploadsOnlyWhenTheUserAgrees) {
    const auto shared = file("shared file.txt", "shared");
    // The slash is among the characters kept, so the path's own leading slash ends the host part,
    // while the space is encoded: "/shared file.txt" ends as "/shared%20file.txt".
    const auto url = "vantora://linkfile" +
                     kit::PercentEncoding::encode(shared, kit::CharacterSet::withCharacters(
                                                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                              "0123456789-._~/"));
    // Without --yes the question counts as declined, which is no failure: status 0, no link
    // printed and nothing uploaded.
    auto refused = runDesktop({url});
    EXPECT_EQ(refused.status, 0) << refused.errors;
    EXPECT_TRUE(refused.lines.empty());
    EXPECT_NE(refused.errors.find(shared), std::string::npos) << "the question names the file";
    EXPECT_TRUE(server_->attachments(kEmail).empty());

    // The init URL adds neither a line nor an upload; the one line expected comes from the shared
    // file.
    auto agreed = runDesktop({"--yes", "vantora://init", url});
    ASSERT_EQ(agreed.status, 0) << agreed.errors;
    ASSERT_EQ(agreed.lines.size(), 1u) << agreed.errors;
    EXPECT_EQ(serverLinkURLs(), std::set<std::string>{agreed.lines[0]});
}

TEST_F(VantoraDesktopProgramTest, AFailedUploadPrintsTheReasonTheInterfaceWouldShow) {
    const auto notes = file("notes.txt", "notes");
    // Fails the next 100 uploads and not just one, so a client that tries again meets the error
    // too.
    server_->failNext(100, 500, "{\"message\":\"The storage is full\"}", testserver::Endpoint::Upload);
    auto run = runDesktop({notes});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.errors.find("notes.txt: upload failed: "), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("VNTErrorDomain error"), std::string::npos) << run.errors;
}

// Qt's own options are Qt's: neither files to upload nor a wrong command line.
TEST_F(VantoraDesktopProgramTest, QtsOwnOptionsAreTakenAsEveryQtProgramTakesThem) {
    const auto plan = file("plan.txt", "the plan");
    // Were "offscreen" or "Fusion" taken for a file to upload, the run would end with status 2, as
    // it does for missing.txt.
    auto run = runDesktop({"-platform", "offscreen", "-style", "Fusion", "-reverse", plan});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.lines.size(), 1u);

    // On the screen Qt takes them: the sign-in window is drawn on the platform named.
    const auto pictures = home_.temporary() / "pictures";
    // Started by hand because runDesktop adds --headless, and this run has to draw its windows.
    auto task = kit::make<kit::Task>();
    task->setExecutablePath(VNT_DESKTOP_PROGRAM);
    task->setArguments({"-platform", "offscreen", "-style=Fusion", "--screenshots", pictures.string(), "--memory-keychain"});
    task->setCapturesOutput(true);
    ASSERT_EQ(task->launch(), nullptr);
    task->waitUntilExit();
    EXPECT_EQ(task->terminationStatus(), 0) << task->standardError();
    EXPECT_TRUE(fs::is_regular_file(pictures / "signin-light.png"));
}

TEST_F(VantoraDesktopProgramTest, AWrongCommandLineIsRefusedBeforeAnythingRuns) {
    for (const auto& arguments : std::vector<Strings>{{"missing.txt"}, {"--odd"}, {"--timeout", "0"}}) {
        auto run = runDesktop(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find("usage:"), std::string::npos);
    }
    // The count adds up over the three runs, so zero means that none of them got as far as signing
    // in.
    EXPECT_EQ(server_->requestCount(testserver::Endpoint::Login), 0u);
}

}  // namespace
