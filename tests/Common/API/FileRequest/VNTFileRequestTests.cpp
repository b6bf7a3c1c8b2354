/*
 * Sends file requests through the composer to a test server and checks what goes over the wire,
 * what the server stores and what the user is told. The fixture signs in, loads the client info
 * and connects the composer to a test view; a test fills in the view's fields, and send() turns
 * them into a task and runs it to its end. Notifications, sounds and preferences are shared by the
 * whole process, so the fixture clears or restores them around a test. Other tests stop short of
 * sending and look at the sheet for unfilled fields, the options panel, the built task or the
 * settings keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../ApiTestSupport.h"
#include "../Compose/ComposeTestSupport.h"
#include "Common/API/ComposeOptions/VNTComposeOptions.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsTokenizer.h"
#include "Common/API/FileRequest/VNTFileRequestController.h"
#include "Common/API/FileRequest/VNTFileRequestDefaultOptions.h"
#include "Common/API/FileRequest/VNTFileRequestOptionsController.h"
#include "Common/API/FileRequest/VNTFileRequestSerializers.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Utilities/NSDate+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "appkit/StoryboardSegue.h"
#include "appkit/Window.h"
#include "services/Sound.h"
#include "services/UserNotificationCenter.h"

namespace {

using testserver::Endpoint;
using vnt::testing::TestComposeView;
using vnt::testing::TestOptions;

// Follows the chain of underlying errors to its last link, so a test can check the original code
// however many times the error was wrapped on its way up. A null error gives null, which is why
// callers assert the result before reading its code.
kit::Ref<kit::Error> innermost(kit::Ref<kit::Error> error) {
    while (error && error->underlyingError()) {
        error = error->underlyingError();
    }
    return error;
}

// Builds the expected expiry with the application's own date helpers, counting from the clock at
// the moment of the call. Comparing with this text checks the number of days and the format
// together.
std::string inDays(int days) {
    return VNTFileLinksView::stringWithApiDate(
        VantoraUtils::dateByAddingNumberOfDays(std::chrono::system_clock::now(), days));
}

class FileRequestTest : public ApiServerTest {
protected:
    // The order matters: the serializers are in place before the first request, signing in needs
    // the running server, and the client info is loaded before the composer is connected.
    // Connecting comes last and also installs the default options on the view, which the tests
    // rely on when they set none.
    void SetUp() override {
        ApiServerTest::SetUp();
        VNTInstallFileRequestSerializers();
        startServer();
        signIn();
        center()->setDesktopDeliveryEnabled(false);
        center()->removeAllDeliveredNotifications();
        kit::Sound::clearPlayedSounds();
        // Kept for TearDown, since the preference is shared and the tests need it on to see a
        // notification.
        showNotifications_ = VNTPreferences::shared()->showNotifications();
        VNTPreferences::shared()->setShowNotifications(true);
        loadClientInfo(nlohmann::json::object());
        composer->setCompose(view);
    }
    // Lets outstanding operations and main-loop callbacks finish first. A late completion could
    // otherwise post a notification or play a sound after the clearing below, and the next test
    // would find it.
    void TearDown() override {
        view->queue->runLoopUntilFinished();
        drainMainRunLoop();
        VNTPreferences::shared()->setShowNotifications(showNotifications_);
        center()->removeAllDeliveredNotifications();
        kit::Sound::clearPlayedSounds();
        ApiServerTest::TearDown();
    }
    static kit::Ref<kit::UserNotificationCenter> center() {
        return kit::UserNotificationCenter::defaultUserNotificationCenter();
    }
    // Changes the account on the server, installs the API anew and fetches the client info to the
    // end, so that the application works from the patched values. A null in the patch stands for
    // an absent key. The server's records are cleared last, so a test counts its own requests and
    // not the fetch made here.
    void loadClientInfo(const nlohmann::json& patch) {
        server().updateClientInfo(kEmail, patch);
        VNTApi::shared()->install();
        auto request = VNTClientInfo::clientInfo();
        request->enqueue();
        request->waitUntilCompleted();
        // The completed request may still have work waiting on the API queue and then on the main
        // loop; both are emptied before the loaded state is checked.
        apiQueue()->runLoopUntilFinished();
        drainMainRunLoop();
        ASSERT_TRUE(VNTApi::shared()->clientInfoLoaded());
        server().clearRecords();
    }
    // Builds a task from what the view holds now, runs it on the view's queue and returns it once
    // its callbacks have been delivered. A failed send is not a test failure here: the caller
    // reads it from the task's error. Null comes back only when the composer gives no task of the
    // expected type, and that is recorded as a failure.
    kit::Ref<VNTFileRequestCompose> send() {
        auto task = std::dynamic_pointer_cast<VNTFileRequestCompose>(composer->composeOperation());
        EXPECT_TRUE(task);
        if (!task) return nullptr;
        view->queue->addOperation(task);
        view->queue->runLoopUntilFinished();
        drainMainRunLoop();
        return task;
    }

    kit::Ref<TestComposeView> view = kit::make<TestComposeView>();
    kit::Ref<VNTFileRequestController> composer = kit::make<VNTFileRequestController>();
    bool showNotifications_ = true;
};

TEST_F(FileRequestTest, TheServerRecordsTheRequestsFields) {
    view->to = {"bob@example.com", "carol@example.com"};
    view->cc = {"dave@example.com"};
    view->subject->setStringValue("Your tax papers");
    view->body->setString("Please upload the scans.");
    auto task = send();
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());

    const auto recorded = server().fileRequests(kEmail);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].value("recipient", ""), "bob@example.com") << "only the first To address";
    EXPECT_EQ(recorded[0].value("subject", ""), "Your tax papers");
    EXPECT_EQ(recorded[0].value("message", ""), "Please upload the scans.");
    EXPECT_EQ(recorded[0].value("expires_at", ""), inDays(14)) << "the account's default days from now";
    // The fallback is the opposite of the expected value, so a missing key fails the check; only
    // an explicit false passes.
    EXPECT_EQ(recorded[0].value("bcc_myself", true), false);

    const auto sends = server().requests(Endpoint::FileRequest);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].method, "POST");
    EXPECT_TRUE(sends[0].path.ends_with("/requests")) << sends[0].path;
    const auto body = nlohmann::json::parse(sends[0].body, nullptr, false);
    // Comparing the whole body also proves what is left out: neither the second To address nor the
    // Cc address appears. Note the types, as bcc_myself is a JSON boolean while send_email is the
    // text "true".
    EXPECT_EQ(body, (nlohmann::json{{"request",
                                     {{"recipient", "bob@example.com"},
                                      {"subject", "Your tax papers"},
                                      {"message", "Please upload the scans."},
                                      {"expires_at", inDays(14)},
                                      {"bcc_myself", false},
                                      {"send_email", "true"}}}}));

    // The task's request holds the server's answer and what was sent.
    ASSERT_TRUE(task->fileRequest());
    EXPECT_EQ(task->fileRequest()->result().value("recipient", ""), "bob@example.com");
    EXPECT_EQ(VantoraCommon::fileRequestSubject(task->fileRequest()->source()), "Your tax papers");
    const auto delivered = center()->deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]->title(), "File request has been sent");
    EXPECT_EQ(delivered[0]->subtitle(), "Your tax papers");
    EXPECT_EQ(delivered[0]->informativeText(), "Please upload the scans.");
}

// Each case loads its own client info and sets its own options, then reads the body that was sent.
// With default options the expiry comes from the account, 7 days where it names 7 and 14 where it
// names none; a date chosen in the panel, here 3 days ahead, is sent as chosen.
TEST_F(FileRequestTest, OptionsFromThePanelAndTheAccountsDefaultDays) {
    struct Case {
        const char* what;
        nlohmann::json clientInfo;
        kit::Ref<VNTComposeOptionsProtocol> options;  // none: the defaults set on connecting
        std::string expiresAt;
        bool bccMyself;
    };
    auto chosen = kit::make<TestOptions>();
    chosen->expiry = std::chrono::system_clock::now() + std::chrono::hours(24 * 3);
    chosen->copyToMyself = true;
    // Switched on so that the checks for absent keys below mean something: file requests must
    // leave out these two options even when the panel has them set.
    chosen->isPrivate = true;
    chosen->expiresAfterOn = true;
    const std::vector<Case> cases = {
        {"defaults, account's days", {{"file_request_expiration", 7}}, nullptr, inDays(7), false},
        {"defaults, no days named", {{"file_request_expiration", nullptr}}, nullptr, inDays(14), false},
        {"the panel's choice", nlohmann::json::object(), chosen, inDays(3), true},
    };
    view->to = {"bob@example.com"};
    view->subject->setStringValue("Papers");
    for (const auto& c : cases) {
        loadClientInfo(c.clientInfo);
        // Options are set afresh in each round, because the view is shared by the cases and would
        // otherwise keep those of the round before.
        view->setOptions(c.options ? c.options : kit::make<VNTFileRequestDefaultOptions>());
        auto task = send();
        ASSERT_FALSE(task->error()) << c.what << ": " << VantoraUtils::whatNearestOrDefault(task->error());
        const auto sends = server().requests(Endpoint::FileRequest);
        ASSERT_EQ(sends.size(), 1u) << c.what;
        const auto request = nlohmann::json::parse(sends[0].body, nullptr, false).value("request", nlohmann::json());
        EXPECT_EQ(request.value("expires_at", ""), c.expiresAt) << c.what;
        // Falls back to the opposite of what is expected, so an absent key cannot pass for either
        // value.
        EXPECT_EQ(request.value("bcc_myself", !c.bccMyself), c.bccMyself) << c.what;
        EXPECT_FALSE(request.contains("private_message")) << c.what;
        EXPECT_FALSE(request.contains("expires_after")) << c.what;
        EXPECT_FALSE(request.contains("attachments")) << c.what;
        server().clearRecords();
    }
}

// A file request sent before the account's client info has arrived does not expire today, nor
// leave its expiry to a server's own default: the client info is loaded first, and the request
// names the account's default days.
TEST_F(FileRequestTest, ARequestSentBeforeTheClientInfoArrivedNamesTheAccountsDefaultExpiry) {
    // The patch reaches only the server. Installing the API again leaves it without client info,
    // which the assertion confirms, so the 7 days can get into the request only if sending fetches
    // them first.
    server().updateClientInfo(kEmail, {{"file_request_expiration", 7}});
    VNTApi::shared()->install();
    ASSERT_FALSE(VNTApi::shared()->clientInfoLoaded());
    view->to = {"bob@example.com"};
    view->subject->setStringValue("Papers");
    auto task = send();
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());
    const auto requests = server().requests();
    // Finds the first file request and then searches only the requests before it. An account
    // request that came afterwards would not count, so the check covers the order and not just the
    // presence of both.
    const auto sent = std::find_if(requests.begin(), requests.end(),
                                   [](const auto& request) { return request.endpoint == Endpoint::FileRequest; });
    ASSERT_NE(sent, requests.end());
    EXPECT_TRUE(std::any_of(requests.begin(), sent,
                            [](const auto& request) { return request.endpoint == Endpoint::Account; }))
        << "the client info is loaded before the request goes";
    const auto body = nlohmann::json::parse(sent->body, nullptr, false);
    EXPECT_EQ(body["request"].value("expires_at", ""), inDays(7)) << sent->body;
    // The expiry is also found in the task's own request, so the source was completed before
    // sending and matches what the server received.
    EXPECT_EQ(VantoraCommon::fileRequestExpireDate(task->fileRequest()->source()), inDays(7)) << "as sent";
}

// Goes through three sends in turn: one refused locally with code 1300 and no request made, one
// allowed, and one that the server answers with status 500. Both failures must leave the
// notifications and sounds empty.
TEST_F(FileRequestTest, AnAccountWithoutFileRequestsIsRefusedBeforeSending) {
    view->to = {"bob@example.com"};
    view->subject->setStringValue("Papers");
    loadClientInfo({{"can_use_file_requests", false}});
    auto task = send();
    ASSERT_TRUE(innermost(task->error()));
    EXPECT_EQ(innermost(task->error())->code(), 1300);
    EXPECT_EQ(server().requestCount(Endpoint::FileRequest), 0u);
    EXPECT_TRUE(center()->deliveredNotifications().empty()) << "a failed send tells nothing";
    EXPECT_TRUE(kit::Sound::playedSounds().empty());

    // With the key absent the request is allowed.
    loadClientInfo({{"can_use_file_requests", nullptr}});
    EXPECT_FALSE(send()->error());
    EXPECT_EQ(server().fileRequests(kEmail).size(), 1u);

    // A server that turns the request down fails the task, which tells nothing either.
    center()->removeAllDeliveredNotifications();
    kit::Sound::clearPlayedSounds();
    // Makes the next file request alone fail with status 500. The server's count stays at 1, from
    // the send that was allowed before.
    server().failNext(1, 500, R"({"error":"mail is resting"})", Endpoint::FileRequest);
    EXPECT_TRUE(send()->error());
    EXPECT_EQ(server().fileRequests(kEmail).size(), 1u);
    EXPECT_TRUE(center()->deliveredNotifications().empty());
    EXPECT_TRUE(kit::Sound::playedSounds().empty());
}

TEST_F(FileRequestTest, ABodyTheWriterCannotWriteFailsTheRequestBeforeAnythingIsSent) {
    // Not UTF-8, so JSON cannot carry it (the interface's fields never hold such text).
    auto request = VNTFileRequest::newFileRequestWithRecipient("bob@example.com", "Papers \xff", std::nullopt,
                                                               std::nullopt, false);
    // Enqueued directly, without composer or task. The writing failure arrives as the request's
    // error after it completes and does not escape from enqueue, and the result stays null.
    request->enqueue();
    request->waitUntilCompleted();
    drainMainRunLoop();
    EXPECT_TRUE(request->error());
    EXPECT_TRUE(request->result().is_null());
    EXPECT_EQ(server().requestCount(Endpoint::FileRequest), 0u);
}

// canCompose stays true whatever is filled in, while canSendFileRequest needs both a recipient and
// a subject. The two answers must stay apart: an incomplete form does not switch composing off.
TEST_F(FileRequestTest, ConnectingInstallsTheDefaultsAndSendStaysAvailable) {
    EXPECT_TRUE(std::dynamic_pointer_cast<VNTFileRequestDefaultOptions>(view->currentOptions));
    EXPECT_TRUE(view->tokenizer);
    struct Case {
        const char* what;
        std::vector<std::string> to;
        std::string subject;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "", false},
        {"no subject", {"bob@example.com"}, "", false},
        {"no recipient", {}, "Papers", false},
        {"both", {"bob@example.com"}, "Papers", true},
    };
    for (const auto& c : cases) {
        view->to = c.to;
        view->subject->setStringValue(c.subject);
        EXPECT_TRUE(composer->canCompose()) << c.what;
        EXPECT_EQ(composer->canSendFileRequest(), c.complete) << c.what;
    }
}

// A button is visible exactly when its field is missing. The title follows the number of missing
// fields: two give the plural "fields", one gives the singular, and with none the label keeps the
// text it came with.
TEST_F(FileRequestTest, TheSheetNamesTheMissingFields) {
    struct Case {
        const char* what;
        std::vector<std::string> to;
        std::string subject;
        bool recipientsShown;
        bool subjectShown;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"both missing", {}, "", true, true, "Please fill the next fields:"},
        {"the subject missing", {"bob@example.com"}, "", false, true, "Please fill the next field:"},
        {"the recipient missing", {}, "Papers", true, false, "Please fill the next field:"},
        {"nothing missing", {"bob@example.com"}, "Papers", false, false, "As designed"},
    };
    for (const auto& c : cases) {
        view->to = c.to;
        view->subject->setStringValue(c.subject);
        // A new sheet for each case, so hidden buttons and a changed title do not carry over. The
        // label and buttons are supplied by hand, and the label gets a text of its own to show
        // when the title is left alone.
        auto sheet = kit::make<VNTFileRequestUnfilledController>();
        sheet->setTitleLabel(kit::TextField::labelWithString("As designed"));
        sheet->setRecipientsButton(kit::make<kit::Button>());
        sheet->setSubjectButton(kit::make<kit::Button>());
        composer->prepareUnfilled(sheet);
        EXPECT_TRUE(sheet->isViewLoaded()) << c.what;
        EXPECT_EQ(!sheet->recipientsButton()->isHidden(), c.recipientsShown) << c.what;
        EXPECT_EQ(!sheet->subjectButton()->isHidden(), c.subjectShown) << c.what;
        EXPECT_EQ(sheet->titleLabel()->stringValue(), c.title) << c.what;
        // Both blocks are set in all cases, including those where the matching button is hidden.
        EXPECT_TRUE(sheet->highlightRecipients() && sheet->highlightSubject()) << c.what;
    }

    // The blocks hold the composer weakly: once it is gone they do nothing.
    auto sheet = kit::make<VNTFileRequestUnfilledController>();
    {
        auto passing = kit::make<VNTFileRequestController>();
        passing->prepareUnfilled(sheet);
        // A block holding the composer strongly would raise this count above 1 and keep the
        // composer alive past the end of the scope, and the two actions below would then not
        // exercise the case of a composer that is gone.
        EXPECT_EQ(passing.use_count(), 1);
    }
    sheet->highlightRecipientsAction(nullptr);
    sheet->highlightSubjectAction(nullptr);
}

TEST_F(FileRequestTest, TheSheetsButtonsTakeTheUserToTheField) {
    // The fields are put into a window because the first responder belongs to the window; reading
    // it after each action shows which field received the focus.
    auto window = kit::make<kit::Window>();
    view->toField->setEditable(true);
    view->subject->setEditable(true);
    window->contentView()->addSubview(view->toField);
    window->contentView()->addSubview(view->subject);
    auto sheet = kit::make<VNTFileRequestUnfilledController>();
    composer->prepareUnfilled(sheet);
    sheet->highlightRecipientsAction(nullptr);
    EXPECT_EQ(window->firstResponder(), std::static_pointer_cast<kit::Responder>(view->toField));
    sheet->highlightSubjectAction(nullptr);
    EXPECT_EQ(window->firstResponder(), std::static_pointer_cast<kit::Responder>(view->subject));
}

// A segue named "other" leaves the options as they were. The one named "options" replaces them
// with an object that refers to the panel itself, so later reads go to the panel and not to the
// defaults installed on connecting.
TEST_F(FileRequestTest, OnceTheOptionsPanelAppearedTheOptionsFollowIt) {
    const auto defaults = view->options();
    auto other = kit::make<kit::StoryboardSegue>("other", view, kit::make<VNTFileRequestUnfilledController>());
    composer->appearingSegue(other);
    EXPECT_EQ(view->options(), defaults);

    auto panel = kit::make<VNTComposeOptionsController>();
    composer->appearingSegue(kit::make<kit::StoryboardSegue>("options", view, panel));
    auto live = std::dynamic_pointer_cast<VNTComposeOptions>(view->options());
    ASSERT_TRUE(live);
    EXPECT_EQ(live->compose(), panel);
}

// The task is built but not run, so this checks what it carries from the start. The status names
// the subject for a single request and gives a count for several.
TEST_F(FileRequestTest, TheTaskCarriesItsStatusAndTags) {
    view->to = {"bob@example.com"};
    view->subject->setStringValue("Papers");
    auto task = std::dynamic_pointer_cast<VNTFileRequestCompose>(composer->composeOperation());
    ASSERT_TRUE(task);
    EXPECT_EQ(task->tags(), (std::set<std::string>{"DockBudge"}));
    ASSERT_TRUE(task->message());
    EXPECT_EQ(task->message()->tokenID(), "FileRequestSending");
    EXPECT_EQ(task->message()->string(), "Sending file request \"Papers\"");
    EXPECT_EQ(task->message()->stringForNumberOfTokens(2), "Sending 2 file request");
    EXPECT_EQ(task->targetController(), std::static_pointer_cast<VNTTargetViewController>(view));
    ASSERT_EQ(task->operations().size(), 1u);
    EXPECT_EQ(task->operationsWeights(), (std::vector<double>{0.0}));
    auto copy = std::dynamic_pointer_cast<VNTFileRequestCompose>(task->copyForRetry());
    ASSERT_TRUE(copy && copy->fileRequest());
    // The retry copy has a request object of its own with an equal source: the same fields are
    // sent again without touching the request of the first task.
    EXPECT_NE(copy->fileRequest(), task->fileRequest());
    EXPECT_EQ(copy->fileRequest()->source(), task->fileRequest()->source());
}

// The answers depend only on the client info passed in, so no server or sign-in is needed. The
// account's 5 days are used as the default, 14 stands in when it names none, and the maximum is
// 180 although the account's default is 5.
TEST(FileRequestOptionsTest, TheOptionsPanelsQuestionsForFileRequests) {
    auto answers = kit::make<VNTFileRequestOptionsController>();
    const nlohmann::json info = {{"file_request_expiration", 5}};
    EXPECT_TRUE(answers->canChangeExpiration(info));
    EXPECT_TRUE(answers->canChangeBccMyself(info));
    EXPECT_FALSE(answers->canChangeExpiresAfter(info));
    EXPECT_FALSE(answers->canChangePrivateMessage(info));
    EXPECT_EQ(answers->defaultExpiration(info), 5);
    EXPECT_EQ(answers->defaultExpiration(nlohmann::json::object()), 14);
    EXPECT_EQ(answers->maximumExpiration(info), 180);
    EXPECT_FALSE(answers->defaultBccMyself(info));
    EXPECT_FALSE(answers->defaultPrivateMessage(info));
}

// An empty optional means no key: setting one leaves the key out or removes it if present. False
// is a value like any other and is written, though reading an absent bcc_myself also gives false.
TEST(FileRequestSettingsTest, KeysArePresentOnlyWhenSet) {
    VNTFileRequestSettings settings = nlohmann::json::object();
    EXPECT_FALSE(VantoraCommon::fileRequestBccMyself(settings));
    VantoraCommon::setFileRequestRecipient(settings, std::string("bob@example.com"));
    VantoraCommon::setFileRequestSubject(settings, std::nullopt);
    VantoraCommon::setFileRequestBccMyself(settings, false);
    EXPECT_EQ(settings, (nlohmann::json{{"recipient", "bob@example.com"}, {"bcc_myself", false}}));
    VantoraCommon::setFileRequestRecipient(settings, std::nullopt);
    EXPECT_FALSE(settings.contains("recipient"));
    // The factory follows the same rule, so the recipient, message and expiry, passed as empty
    // optionals, do not appear in the source.
    auto request = VNTFileRequest::newFileRequestWithRecipient(std::nullopt, "s", std::nullopt, std::nullopt, true);
    EXPECT_EQ(request->source(), (nlohmann::json{{"subject", "s"}, {"bcc_myself", true}}));
}

}  // namespace
