/*
 * Runs the built desktop programs as real processes against a private session bus, a temporary
 * home and a local test server, and judges them by exit status, captured output and what the
 * server received. A test usually starts one long-lived client, hands it files through a second
 * start, the bus or the share program, and waits for the uploads. It then asks the client to quit
 * before reading its standard error, where a headless client writes the questions it would have
 * shown. The waits are polls with a shared limit, since the processes run on their own time.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Target/Preferences/VNTPreferences.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Desktop/App/VNTAppDelegate.h"
#include "Eventually.h"
#include "PrivateSessionBus.h"
#include "ScopedTemporaryHome.h"
#include "foundation/Bundle.h"
#include "foundation/CharacterSet.h"
#include "foundation/PercentEncoding.h"
#include "foundation/URL.h"
#include "services/ApplicationService.h"
#include "services/Task.h"
#include "testserver/TestServer.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The name under which the client is looked up on the bus. The service files written in the tests
// spell the same name out, so a change here has to be made there too.
constexpr const char* kBusName = "com.vantora.desktop";
constexpr const char* kEmail = "ann@example.com";
// The blank in the password matters where a test writes it into a service file's command line: it
// must be quoted there.
constexpr const char* kPassword = "correct horse";

fs::path program(const char* name) { return fs::path(VNT_PROGRAMS_FOLDER) / name; }

// How long a test waits for what the programs it started do.
constexpr auto kPatience = std::chrono::seconds(60);

struct Run {
    int status;
    std::string output;
    std::string errors;
};

// Runs a program that is expected to end by itself and returns what it left behind. The wait has
// no time limit, so a call that keeps a client running does not belong here. A failed launch is
// checked with EXPECT, because ASSERT cannot be used in a function that returns a value.
Run runToEnd(const fs::path& executable, const Strings& arguments) {
    auto task = kit::make<kit::Task>();
    task->setExecutablePath(executable.string());
    task->setArguments(arguments);
    task->setCapturesOutput(true);
    EXPECT_EQ(task->launch(), nullptr);
    task->waitUntilExit();
    return {task->terminationStatus(), task->standardOutput(), task->standardError()};
}

// The programs as a user's session runs them: a session bus and a home of the test's own,
// and a local HTTPS server with one account.
class DesktopIntegrationTest : public testing::Test {
protected:
    // Order matters. Without a bus the test is skipped before a server exists, and the password
    // goes into the environment before any program is launched, so that child processes inherit
    // it.
    void SetUp() override {
        if (!bus_.started()) {
            GTEST_SKIP() << "no dbus-daemon to run a session bus";
        }
        server_ = testserver::TestServer::httpsWithUser(home_.root() / "ca", kEmail, kPassword);
        ASSERT_EQ(server_->start(), nullptr);
        fs::create_directories(folder());
        setenv("VANTORA_PASSWORD", kPassword, 1);
    }
    // Also runs after a skip or a failed set-up, so the server and the instance may both be null.
    // A client still running is first asked to quit over the bus and is terminated only if it has
    // not ended within the time limit.
    void TearDown() override {
        if (instance_ && instance_->isRunning()) {
            kit::ApplicationService::activateAction(kBusName, "quit", false);
            if (!eventually([&] { return !instance_->isRunning(); }, kPatience)) {
                instance_->terminate();
            }
            // The process is waited for before its standard error is read and before the server it
            // talks to is stopped.
            instance_->waitUntilExit();
        }
        if (instance_ && HasFailure()) {
            std::cerr << "the instance's standard error:\n" << instance_->standardError();
        }
        unsetenv("VANTORA_PASSWORD");
        if (server_) {
            server_->stop();
        }
    }

    fs::path folder() const { return home_.temporary() / "files"; }
    std::string file(const std::string& name) const {
        // The stream is a temporary that closes at the end of this statement, so the contents are
        // on disk before the path is handed out.
        std::ofstream(folder() / name) << "contents of " << name;
        return (folder() / name).string();
    }
    Strings signInArguments() const {
        // The password is not among the arguments; the client gets it from the environment.
        return {"--server",      server_->baseURL(), "--email",   kEmail, "--memory-keychain",
                "--ca-file", server_->caFilePath().string(), "--timeout", "60"};
    }
    // The desktop client signed in and staying, as the user's one instance.
    void startInstance() {
        // The --yes flag agrees in advance to the questions the client would ask; without it a
        // headless client answers with the default.
        Strings arguments = {"--headless", "--keep-running", "--yes"};
        const auto signIn = signInArguments();
        arguments.insert(arguments.end(), signIn.begin(), signIn.end());
        startInstance(arguments);
    }
    void startInstance(const Strings& arguments) {
        instance_ = kit::make<kit::Task>();
        instance_->setExecutablePath(program("VantoraDesktop").string());
        instance_->setArguments(arguments);
        instance_->setCapturesOutput(true);
        ASSERT_EQ(instance_->launch(), nullptr);
        // A launched process is not yet reachable. Waiting for its bus name lets the test address
        // it straight away.
        ASSERT_TRUE(eventually([] { return kit::ApplicationService::isRunning(kBusName); }, kPatience));
    }
    std::set<std::string> uploadedNames() const {
        // A set makes the comparison independent of upload order. Two attachments with the same
        // name count once, so tests that wait for a number of names use distinct ones.
        std::set<std::string> names;
        for (const auto& attachment : server_->attachments(kEmail)) {
            names.insert(attachment.filename);
        }
        return names;
    }
    // A path percent-encoded as a URL's path.
    static std::string encoded(const std::string& path) {
        // The slash is among the characters left alone, so the path keeps its separators, while a
        // blank becomes %20: "/a b.txt" turns into "/a%20b.txt".
        return kit::PercentEncoding::encode(path, kit::CharacterSet::withCharacters(
                                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                                      "-._~/"));
    }
    // The share extension's form of a file's URL.
    static std::string sharedURL(const std::string& path) { return "vantora://linkfile" + encoded(path); }

    // Members are built in this order and destroyed in reverse: the bus keeps its folder inside
    // the temporary home, so the home must come first and go last.
    ScopedTemporaryHome home_;
    PrivateSessionBus bus_{home_.root() / "bus"};
    std::unique_ptr<testserver::TestServer> server_;
    kit::Ref<kit::Task> instance_;
};

TEST_F(DesktopIntegrationTest, ASecondStartHandsItsFilesAndURLsToTheRunningInstanceAndEnds) {
    startInstance();
    const auto opened = file("opened with vantora.txt");
    const auto linked = file("named by a link.txt");
    // One file is passed as a plain path and the other as a link, so both forms have to be handed
    // over to the first instance.
    const auto second = runToEnd(program("VantoraDesktop"), {"--headless", opened, sharedURL(linked)});
    EXPECT_EQ(second.status, 0) << second.errors;
    EXPECT_TRUE(second.output.empty()) << "the second start uploads nothing itself";
    // The second process may end before the first has uploaded anything, so the server is polled
    // instead of being checked once.
    ASSERT_TRUE(eventually([&] { return uploadedNames().size() == 2; }, kPatience)) << second.errors;
    EXPECT_EQ(uploadedNames(), (std::set<std::string>{"opened with vantora.txt", "named by a link.txt"}));
    EXPECT_TRUE(instance_->isRunning()) << "the first instance stays";
}

TEST_F(DesktopIntegrationTest, AVantoraURLOpenedThroughTheBusReachesTheURLHandler) {
    startInstance();
    const auto shared = file("from xdg-open.txt");
    // The handler's own form as browsers and xdg-open hand it over: blanks plain or escaped.
    const auto plain = file("plain blank.txt");
    const auto escaped = file("escaped blank.txt");
    std::string problem;
    // Three spellings go in one call: the share form, a plain path with a blank and an encoded
    // path. The last two must both arrive under names with a real blank, which shows that escapes
    // are decoded and unescaped blanks are accepted.
    ASSERT_TRUE(kit::ApplicationService::open(kBusName,
                                              {sharedURL(shared), "vantora://filelnk?&file=" + plain,
                                               "vantora://filelnk?&file=" + encoded(escaped)},
                                              true, &problem))
        << problem;
    ASSERT_TRUE(eventually([&] { return uploadedNames().size() == 3; }, kPatience)) << instance_->standardError();
    EXPECT_EQ(uploadedNames(), (std::set<std::string>{"from xdg-open.txt", "plain blank.txt", "escaped blank.txt"}));

    // Quit through the application's action; the question before the upload named the file.
    ASSERT_TRUE(kit::ApplicationService::activateAction(kBusName, "quit", false, &problem)) << problem;
    // The exit status and the complete standard error are there only once the process has ended.
    instance_->waitUntilExit();
    EXPECT_EQ(instance_->terminationStatus(), 0);
    EXPECT_NE(instance_->standardError().find(shared), std::string::npos) << instance_->standardError();
    EXPECT_FALSE(kit::ApplicationService::isRunning(kBusName));
}

TEST_F(DesktopIntegrationTest, FilesThatAnotherProgramNamesAreUploadedOnlyAfterTheUserAgreed) {
    // No --yes: the instance's user answers every question with its default, Cancel.
    Strings arguments = {"--headless", "--keep-running"};
    const auto signIn = signInArguments();
    arguments.insert(arguments.end(), signIn.begin(), signIn.end());
    startInstance(arguments);
    const auto secret = file("id_ed25519");
    const auto second = runToEnd(program("VantoraDesktop"), {"--headless", secret});
    // Handing the file over succeeded, so the second start reports success whatever the first
    // instance then decides.
    EXPECT_EQ(second.status, 0) << second.errors;

    std::string problem;
    ASSERT_TRUE(kit::ApplicationService::activateAction(kBusName, "quit", false, &problem)) << problem;
    ASSERT_TRUE(eventually([&] { return !instance_->isRunning(); }, kPatience));
    const auto errors = instance_->standardError();
    EXPECT_NE(errors.find(VNTAppDelegate::kUploadQuestionMessage), std::string::npos) << errors;
    EXPECT_NE(errors.find("1 file into"), std::string::npos) << errors;
    EXPECT_NE(errors.find(secret), std::string::npos) << errors;
    // Checked after the client has ended, so no upload can still be on its way when the server is
    // found empty.
    EXPECT_TRUE(uploadedNames().empty());
}

// Names six things in one request: a regular file, a link to one, a named pipe, a link into /proc,
// a device and a folder. The first two and the folder are expected at the server, with the folder
// as a zip archive.
TEST_F(DesktopIntegrationTest, OfWhatAnotherProgramNamesOnlyRegularFilesAndAgreedFoldersAreUploaded) {
    startInstance();
    const auto plain = file("plain.txt");
    const auto target = file("linked.txt");
    const auto link = (folder() / "link.txt").string();
    fs::create_symlink(target, link);
    const auto fifo = (folder() / "pipe.txt").string();
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // client that tried to read it would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto environment = (folder() / "notes.txt").string();
    fs::create_symlink("/proc/self/environ", environment);
    const auto project = folder() / "project";
    fs::create_directories(project);
    std::ofstream(project / "plan.txt") << "the plan";
    Strings uris;
    for (const auto& path : {plain, link, fifo, environment, std::string("/dev/null"), project.string()}) {
        uris.push_back(kit::URL::fileURLWithPath(path).absoluteString());
    }
    std::string problem;
    ASSERT_TRUE(kit::ApplicationService::open(kBusName, uris, false, &problem)) << problem;
    // Waits for at least three names and then compares the exact set, so an additional upload that
    // has already arrived fails the test too.
    ASSERT_TRUE(eventually([&] { return uploadedNames().size() >= 3; }, kPatience));
    // The linked file arrives under the link's own name, not its target's.
    EXPECT_EQ(uploadedNames(), (std::set<std::string>{"plain.txt", "link.txt", "project.zip"}));

    ASSERT_TRUE(kit::ApplicationService::activateAction(kBusName, "quit", false, &problem)) << problem;
    ASSERT_TRUE(eventually([&] { return !instance_->isRunning(); }, kPatience));
    const auto errors = instance_->standardError();
    // The regular file and the link make two files; the folder is asked about separately, with a
    // count of its own.
    EXPECT_NE(errors.find("2 files into"), std::string::npos) << errors;
    EXPECT_NE(errors.find(VNTAppDelegate::kFolderQuestionMessage), std::string::npos) << errors;
    EXPECT_NE(errors.find("1 folder with"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("/proc/"), std::string::npos) << errors;
}

TEST_F(DesktopIntegrationTest, TheBusStartsTheClientFromItsServiceFile) {
    // The Name entry has to match the name being activated, since that is how the bus finds the
    // command to run.
    std::ofstream(bus_.serviceFolder() / "com.vantora.desktop.service")
        << "[D-BUS Service]\nName=com.vantora.desktop\nExec=" << program("VantoraDesktop").string()
        << " --headless --keep-running --memory-keychain\n";
    std::string problem;
    ASSERT_TRUE(kit::ApplicationService::activate(kBusName, true, &problem)) << problem;
    // Checked without polling: activation returns once the service owns its name.
    EXPECT_TRUE(kit::ApplicationService::isRunning(kBusName));
    ASSERT_TRUE(kit::ApplicationService::activateAction(kBusName, "quit", false, &problem)) << problem;
    // The bus started this client, so instance_ is null and TearDown will not end it. The test has
    // to see it off the bus itself.
    EXPECT_TRUE(eventually([] { return !kit::ApplicationService::isRunning(kBusName); }, kPatience));
}

TEST_F(DesktopIntegrationTest, ALinkOpenedWhileNoClientRunsIsUploadedOnceTheStartedClientHasSignedIn) {
    // The bus starts the client for the link; the client signs in as it starts, and the
    // link arrives while it does, before the account's limits are known.
    std::string exec = "/usr/bin/env \"VANTORA_PASSWORD=" + std::string(kPassword) + "\" " +
                       program("VantoraDesktop").string() + " --headless --keep-running --yes";
    // The arguments are joined with blanks and left unquoted, so none of them may contain a blank.
    for (const auto& argument : signInArguments()) {
        exec += " " + argument;
    }
    std::ofstream(bus_.serviceFolder() / "com.vantora.desktop.service")
        << "[D-BUS Service]\nName=com.vantora.desktop\nExec=" << exec << "\n";
    const auto linked = file("opened before the client ran.txt");
    std::string problem;
    ASSERT_TRUE(kit::ApplicationService::open(kBusName, {"vantora://filelnk?&file=" + linked}, true, &problem))
        << problem;
    // One upload has to follow without the link being sent again, so the client must hold on to it
    // until sign-in is complete.
    EXPECT_TRUE(eventually([&] { return uploadedNames().size() == 1; }, kPatience));
    EXPECT_EQ(uploadedNames(), std::set<std::string>{"opened before the client ran.txt"});
    ASSERT_TRUE(kit::ApplicationService::activateAction(kBusName, "quit", false, &problem)) << problem;
    EXPECT_TRUE(eventually([] { return !kit::ApplicationService::isRunning(kBusName); }, kPatience));
}

TEST_F(DesktopIntegrationTest, TheShareHostsFilesArriveInTheRunningClient) {
    startInstance();
    const auto shared = file("shared from the file manager.pdf");
    const auto second = file("second.txt");
    // The share program runs as a process of its own and ends; the uploads are then made by the
    // client started above.
    const auto run = runToEnd(program("VantoraShareSheet"), {"--headless", shared, second});
    EXPECT_EQ(run.status, 0) << run.errors;
    ASSERT_TRUE(eventually([&] { return uploadedNames().size() == 2; }, kPatience));
    EXPECT_EQ(uploadedNames(), (std::set<std::string>{"shared from the file manager.pdf", "second.txt"}));
    // The files shared together are asked about together.
    std::string problem;
    ASSERT_TRUE(kit::ApplicationService::activateAction(kBusName, "quit", false, &problem)) << problem;
    ASSERT_TRUE(eventually([&] { return !instance_->isRunning(); }, kPatience));
    const auto errors = instance_->standardError();
    const auto asked = errors.find(VNTAppDelegate::kUploadQuestionMessage);
    ASSERT_NE(asked, std::string::npos) << errors;
    // Searching on from just after the first match proves that the question was asked once, for
    // both files, and not once for each.
    EXPECT_EQ(errors.find(VNTAppDelegate::kUploadQuestionMessage, asked + 1), std::string::npos) << errors;
    EXPECT_NE(errors.find("2 files into"), std::string::npos) << errors;
}

TEST_F(DesktopIntegrationTest, TheShareHostReportsAFailureWhenNoClientTookTheFiles) {
    // A share host alone: no client beside it to start and none the bus could start.
    const auto alone = home_.root() / "alone" / "VantoraShareSheet";
    fs::create_directories(alone.parent_path());
    fs::copy_file(program("VantoraShareSheet"), alone);
    // With nobody to take the file, the failure has to reach the caller as status 1 and as a
    // message on standard error.
    const auto run = runToEnd(alone, {"--headless", file("a.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("did not take the files"), std::string::npos) << run.errors;
}

TEST_F(DesktopIntegrationTest, LaunchAtLoginStartsTheLauncherThatTheInstallPutsBesideTheClient) {
    // A stored "launch at login" registers the login item again at every start. The
    // preferences are stored where the client keeps them: in its bundle's folder.
    kit::Bundle::configureMainBundle(VNT_PROGRAMS_FOLDER, kBusName);
    VNTPreferences::shared()->load();
    VNTPreferences::shared()->setLaunchAtLogin(true);
    // The client is a separate process and sees the setting only through the stored preferences,
    // so it must be saved before the launch.
    VNTPreferences::shared()->save();
    const auto entryPath = VNTPreferences::helperLoginItem().entryPath();
    // Removes an entry that may exist already, so the one read below must come from the client's
    // own start.
    fs::remove(entryPath);

    runToEnd(program("VantoraDesktop"), {"--headless", "--memory-keychain"});
    std::ifstream entry(entryPath);
    ASSERT_TRUE(entry) << "no autostart entry at " << entryPath;
    std::string exec;
    for (std::string line; std::getline(entry, line);) {
        if (line.starts_with("Exec=")) {
            exec = line.substr(5);
        }
    }
    // Keeps the command up to the first blank. Without a blank, find returns npos and substr
    // yields the whole text.
    const auto executable = fs::path(exec.substr(0, exec.find(' ')));
    EXPECT_EQ(executable.filename(), "VantoraLauncher");
    struct stat info {};
    ASSERT_EQ(::stat(executable.c_str(), &info), 0) << exec;
    // The entry must point to a regular file that its owner may execute; a path that merely exists
    // is not enough.
    EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR)) << exec;
    // The shared preferences object outlives this test within the process, so the setting is
    // turned off again.
    VNTPreferences::shared()->setLaunchAtLogin(false);
}

TEST_F(DesktopIntegrationTest, AHeadlessInstanceAnswersTheRestartQuestionWithCancelAndRunsOn) {
    // Neither --yes nor sign-in arguments are given, so the restart question falls to its default
    // answer.
    startInstance({"--headless", "--keep-running", "--memory-keychain"});
    std::string problem;
    // Any program on the bus may ask for the restart; nobody agreed to one on the command line.
    ASSERT_TRUE(kit::ApplicationService::activateAction(kBusName, "verbose-logging", false, &problem)) << problem;
    ASSERT_TRUE(kit::ApplicationService::activateAction(kBusName, "quit", false, &problem)) << problem;
    ASSERT_TRUE(eventually([&] { return !instance_->isRunning(); }, kPatience));
    // Cancelling must leave the client in order: it still handles the later quit and ends with
    // status 0.
    EXPECT_EQ(instance_->terminationStatus(), 0) << instance_->standardError();
    const auto told = instance_->standardError();
    EXPECT_NE(told.find("Restart required"), std::string::npos) << told;
    EXPECT_NE(told.find("[answered: Cancel]"), std::string::npos) << told;
    // Checked after the exit, when a marker left for a later run would be on disk.
    EXPECT_FALSE(fs::exists(Path::verboseLogsMarker()->path())) << "nothing for a next run";
    EXPECT_FALSE(kit::ApplicationService::isRunning(kBusName)) << "no new process took over";
}

// Uses no fixture, since printing help needs no bus, account or server. The trace names the
// program whose check failed, and the usage text must come on standard output, not standard error.
TEST(ProgramHelpTest, EveryProgramAnswersHelp) {
    for (const fs::path& path : {program("VantoraDesktop"), program("VantoraMail"), program("VantoraShareSheet"),
                                 program("VantoraLauncher"), fs::path(VNT_TESTSERVER_PROGRAM)}) {
        SCOPED_TRACE(path.filename().string());
        const auto run = runToEnd(path, {"--help"});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_NE(run.output.find("usage: "), std::string::npos);
        EXPECT_NE(run.output.find("--help"), std::string::npos);
    }
}

}  // namespace
