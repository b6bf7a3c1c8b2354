#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Eventually.h"
#include "ScopedTemporaryHome.h"
#include "testserver/ScriptedSignInPages.h"
#include "testserver/TestServer.h"

#include <fcntl.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kEmail = "ann@example.com";
constexpr const char* kPassword = "correct horse";

// Waits on a busy machine as long as a person would at most.
constexpr auto kPatience = std::chrono::seconds(120);

// VantoraMail on Qt's offscreen platform, as on a display, against a local HTTPS server with
// one account, in a home of the test's own.
class MailOnScreenTest : public testing::Test {
protected:
    void SetUp() override {
        server_ = testserver::TestServer::httpsWithUser(home_.root() / "ca", kEmail, kPassword);
        ASSERT_EQ(server_->start(), nullptr);
    }
    void TearDown() override {
        if (pid_ > 0) {
            if (running()) {
                ::kill(pid_, SIGTERM);
            }
            while (!exited_ && ::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
            if (HasFailure()) {
                std::cerr << "VantoraMail's output:\n" << read(output()) << "\nits errors:\n" << read(errors());
            }
        }
        server_->stop();
    }

    fs::path output() const { return home_.root() / "mail.out"; }
    fs::path errors() const { return home_.root() / "mail.err"; }
    static std::string read(const fs::path& file) {
        std::ostringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    }

    // Starts the program as on a display, its output going into files the test reads while it
    // runs.
    void startMail() {
        const std::string program = (fs::path(VNT_PROGRAMS_FOLDER) / "VantoraMail").string();
        std::vector<std::string> arguments = {program,   "--server",  server_->baseURL(), "--email", kEmail,
                                              "--memory-keychain", "--ca-file", server_->caFilePath().string(),
                                              "--timeout", "120"};
        // The test's environment, with the offscreen platform and the password as the program
        // reads it. The browser engine refuses its sandbox as root (as CI runs), which the
        // programs keep for everyone else; the engine's library mixes sized deletes inside itself.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> environment = {
            "QT_QPA_PLATFORM=offscreen", std::string("VANTORA_PASSWORD=") + kPassword,
            "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu",
            "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") + ":new_delete_type_mismatch=0"};
        if (geteuid() == 0) environment.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text = *entry;
            const auto name = text.substr(0, text.find('=') + 1);
            if (std::none_of(environment.begin(), environment.end(),
                             [&](const std::string& given) { return given.starts_with(name); })) {
                environment.emplace_back(text);
            }
        }
        const auto pointers = [](std::vector<std::string>& texts) {
            std::vector<char*> list;
            for (auto& text : texts) list.push_back(text.data());
            list.push_back(nullptr);
            return list;
        };
        auto argv = pointers(arguments);
        auto envp = pointers(environment);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errors().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int failure = posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        ASSERT_EQ(failure, 0);
    }

    bool running() {
        if (!exited_ && ::waitpid(pid_, nullptr, WNOHANG) == pid_) exited_ = true;
        return !exited_;
    }

    // Whether the program printed these lines, in this order, and still runs.
    bool printedAndRunning(const std::string& lines) {
        return eventually([&] { return read(output()) == lines || !running(); }, kPatience) &&
               read(output()) == lines && running();
    }

    ScopedTemporaryHome home_;
    std::unique_ptr<testserver::TestServer> server_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

TEST_F(MailOnScreenTest, TheComposeWindowShowsThePanelThatSignsInAndStaysOpen) {
    startMail();

    EXPECT_TRUE(printedAndRunning("window: New Message\nwindow: Vantora\npanel: sign-in\npanel: main\n"));
    EXPECT_EQ(server_->requestCount(testserver::Endpoint::Login), 1u);
}

TEST_F(MailOnScreenTest, AServerThatSignsInOnItsWebPageOpensThePageForThePerson) {
    server_->setSettings({{"api_enabled", true},
                          {"api_web", {{"auth_url", testserver::ScriptedSignInPages::kPasswordPath}}}});
    startMail();

    EXPECT_TRUE(printedAndRunning("window: New Message\nwindow: Vantora\npanel: sign-in\nwindow: Sign In\n"));
    // The browser engine loads the page the person signs in on.
    EXPECT_TRUE(eventually([&] { return server_->requestCount(testserver::Endpoint::WebSignIn) > 0; }, kPatience));
    EXPECT_TRUE(running());
}

}  // namespace
