/*
 * Checks how sign-in behaves on a host without windows: which button an alert gets, when a
 * password may travel over plain HTTP, and whether the password variable is gone once read. The
 * first suite hands alerts straight to HeadlessAlertAnswers. The second drives a real sign-in view
 * through SignInUser, while an alert provider records the texts and the buttons pressed. The last
 * test does its work in a child process and reports through the exit code.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Desktop/App/VNTAppDelegate.h"
#include "HostSupport/HeadlessAlertAnswers.h"
#include "HostSupport/SignInUser.h"
#include "LoopbackListener.h"
#include "SignInViewTestSupport.h"
#include "appkit/Alert.h"
#include "appkit/Button.h"
#include "network/DefaultPorts.h"
#include "network/Redaction.h"

namespace {

using testserver::Endpoint;

// ---- what a host without windows answers ----

struct AnswerCase {
    const char* name;
    std::vector<std::string> buttons;
    const char* message;
    // When set, the case's own message goes into the agreed set: consent is given to one message
    // text, not to alerts at large.
    bool agreedOnTheCommandLine;
    const char* pressed;
};

class HeadlessAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(HeadlessAnswerTest, OnlyNoticesAndQuestionsAgreedToGoAhead) {
    const auto& c = GetParam();
    auto alert = kit::make<kit::Alert>();
    alert->setMessageText(c.message);
    for (const auto& title : c.buttons) {
        alert->addButtonWithTitle(title);
    }
    std::set<std::string> agreed;
    if (c.agreedOnTheCommandLine) {
        agreed.insert(c.message);
    }
    const auto response = HeadlessAlertAnswers("test", agreed).answer(alert);
    // Responses count up from the first button's value in the order the buttons were added. A
    // response below it would wrap to a huge unsigned index and fail the range check as well.
    const auto index = static_cast<std::size_t>(response - kit::kAlertFirstButtonReturn);
    ASSERT_LT(index, c.buttons.size());
    EXPECT_EQ(c.buttons[index], c.pressed);
}

// A lone OK is pressed without consent, as there is nothing to decline. The two cases with Cancel
// in front show that position does not decide: without consent the answer is index 0, Cancel, and
// with it index 1, Upload.
INSTANTIATE_TEST_SUITE_P(
    Alerts, HeadlessAnswerTest,
    testing::Values(
        AnswerCase{"Notice", {"OK"}, "Host is unreachable: vault.example", false, "OK"},
        AnswerCase{"PlainHttpQuestion",
                   {"Send Unencrypted", "Cancel"},
                   "Send your password to “vault.example” without encryption?",
                   false,
                   "Cancel"},
        AnswerCase{"VerboseLoggingRestart", {"Restart", "Cancel"}, VNTAppDelegate::kRestartMessage, false, "Cancel"},
        AnswerCase{"UploadNotAgreed", {"Upload", "Cancel"}, VNTAppDelegate::kUploadQuestionMessage, false, "Cancel"},
        AnswerCase{"UploadAgreed", {"Upload", "Cancel"}, VNTAppDelegate::kUploadQuestionMessage, true, "Upload"},
        AnswerCase{"CancelFirst", {"Cancel", "OK"}, "Discard the message?", false, "Cancel"},
        AnswerCase{"AgreedWithCancelFirst", {"Cancel", "Upload"}, "Upload files from another program?", true,
                   "Upload"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// ---- a scripted sign-in against a server that refuses HTTPS ----

// An HTTP-only server on the standard HTTP port and nothing on the HTTPS port (the local
// server stands in for the standard ports), alerts answered as a host without windows does.
class HeadlessSignInTest : public SignInViewTest {
protected:
    void SetUp() override {
        // The base class installs an alert provider that answers OK, so it has to run before the
        // one below takes its place.
        SignInViewTest::SetUp();
        startServer();
        // The closed listener still tells its port, and with nothing listening there a connection
        // is refused at once.
        refusing_.close();
        kit::DefaultPorts::setForScheme("https", refusing_.port());
        kit::DefaultPorts::setForScheme("http", server().port());
        kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
            shown_.push_back(alert->messageText() + " " + alert->informativeText());
            const auto response = answers_.answer(alert);
            pressed_.push_back(alert->buttons()[response - kit::kAlertFirstButtonReturn]->title());
            return response;
        });
    }
    void TearDown() override {
        // The ports are set for the whole process, so later tests would inherit them without this.
        kit::DefaultPorts::reset();
        SignInViewTest::TearDown();
    }

    LoopbackListener refusing_;
    HeadlessAlertAnswers answers_{"test", {}};
    std::vector<std::string> shown_;
    std::vector<std::string> pressed_;
};

struct HeadlessSignInCase {
    const char* name;
    const char* typed;
    bool webSignIn;
    bool signedIn;
    // Button titles in the order pressed; empty when no alert may come up at all.
    std::vector<std::string> pressed;
};

class HeadlessSchemeTest : public HeadlessSignInTest, public testing::WithParamInterface<HeadlessSignInCase> {};

TEST_P(HeadlessSchemeTest, PlainHttpOnlyWhenTypedSo) {
    const auto& c = GetParam();
    if (c.webSignIn) {
        server().announceWebSignIn(true, false);
    }
    auto view = showSignInView();
    ASSERT_TRUE(view);
    const SignInUser person(c.typed, kEmail, std::chrono::seconds(60));
    // No value means signed in, otherwise it holds the reason. The callback tells signIn whether
    // the account is authenticated yet.
    const auto failure =
        person.signIn(view, kPassword, shown_, [] { return SignInViewTest::account()->authenticated(); });

    EXPECT_EQ(!failure, c.signedIn) << failure.value_or("");
    EXPECT_EQ(pressed_, c.pressed);
    // Zero matters for the cancelled cases: the password must not have gone to the plain HTTP
    // server, which was there to take it.
    EXPECT_EQ(server().requestCount(Endpoint::Login), c.signedIn ? 1u : 0u);
    EXPECT_EQ(account()->authenticated(), c.signedIn);
    // Cancelled, no web sign-in page opened over plain HTTP either.
    EXPECT_FALSE(view->windowController());
    if (!c.signedIn) {
        EXPECT_NE(failure.value_or("").find("without encryption"), std::string::npos) << failure.value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HeadlessSchemeTest,
    testing::Values(HeadlessSignInCase{"NoSchemeTyped", "127.0.0.1/api/v1", false, false, {"Cancel"}},
                    HeadlessSignInCase{"NoSchemeTypedWebSignIn", "127.0.0.1/api/v1", true, false, {"Cancel"}},
                    HeadlessSignInCase{"HttpTyped", "http://127.0.0.1/api/v1", false, true, {}}),
    [](const testing::TestParamInfo<HeadlessSignInCase>& info) { return std::string(info.param.name); });

// ---- the password from the environment ----

constexpr const char* kEnvironmentPassword = "wipe-me-3f9c2a";

// Whether the environment block the process started with, as /proc shows it, holds the text.
bool startEnvironmentHolds(const std::string& text) {
    // The block is a run of NAME=value entries parted by NUL bytes, so it is read as binary and
    // searched whole.
    std::ifstream environ("/proc/self/environ", std::ios::binary);
    const std::string block((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    return block.find(text) != std::string::npos;
}

TEST(PasswordFromTheEnvironmentTest, IsWipedFromTheProcessEnvironmentAndHiddenInLogs) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child is started anew with the password in its environment, so it lies in the block
    // that /proc/PID/environ shows (a child started again keeps what it was started with).
    setenv(SignInUser::kPasswordVariable, kEnvironmentPassword, 0);
    // The setenv above leaves an existing value alone, so in the child the variable still lies in
    // the start block when password() reads it. The checks run in order, as reading is what wipes
    // it. Each failed check adds its own bit: 1 not there before, 2 not read, 4 not gone, 8 not
    // hidden; a status of 12 would mean the last two.
    EXPECT_EXIT(
        {
            const bool before = startEnvironmentHolds(kEnvironmentPassword);
            const auto password = SignInUser::password(false);
            const bool read = password == kEnvironmentPassword;
            const bool gone = !startEnvironmentHolds(kEnvironmentPassword) && !std::getenv(SignInUser::kPasswordVariable);
            const bool hidden = kit::Redaction::url(std::string("echo ") + kEnvironmentPassword).find(
                                    kEnvironmentPassword) == std::string::npos;
            _exit((before ? 0 : 1) | (read ? 0 : 2) | (gone ? 0 : 4) | (hidden ? 0 : 8));
        },
        testing::ExitedWithCode(0), "");
    // The parent set the variable too, and later tests in this process must not find it.
    unsetenv(SignInUser::kPasswordVariable);
}

}  // namespace
