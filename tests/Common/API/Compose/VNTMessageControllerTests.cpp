/*
 * Drives a message controller against a test compose view and a test server, checking when a
 * message may be sent, what body is posted and how a send deals with files that are uploading or
 * failed. The fixture connects the controller to the view in SetUp. A test then fills the view,
 * builds or queues a send, lets the queue and the main run loop run dry, and reads the task's
 * error and the requests the server recorded. The view's queue, its attachment list and its
 * recents list are the shared state through which uploads and sends meet. Where an upload is held
 * by a gate, the gate has to be set before the upload starts and opened before the test settles.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../Upload/UploadServerTest.h"
#include "ComposeTestSupport.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "Common/API/ComposeOptions/VNTMessageDefaultOptions.h"
#include "Common/API/ComposeOptions/VNTMessageOptions.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsTokenizer.h"
#include "Common/API/Message/VNTMessageController.h"
#include "Common/API/Message/VNTMessageSerializers.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

using testserver::Endpoint;
using vnt::testing::TestComposeView;
using vnt::testing::TestOptions;
using vnt::testing::UploadGate;
using Strings = std::vector<std::string>;

// Whether an error of the chain gives this reason.
bool saysWhy(kit::Ref<kit::Error> error, const std::string& part) {
    // Walks from the outermost error down through the underlying ones, so a reason wrapped by a
    // more general error is still found. A null error gives false, and an error without a reason
    // counts as having an empty one.
    for (; error; error = error->underlyingError()) {
        if (error->localizedFailureReason().value_or("").find(part) != std::string::npos) return true;
    }
    return false;
}

class MessageComposerTest : public UploadServerTest {
protected:
    void SetUp() override {
        UploadServerTest::SetUp();
        VNTInstallMessageSerializers();
        // Connecting the view is also what puts the default options and the tokenizer in place, so
        // each test starts with both.
        composer->setCompose(view);
    }
    void TearDown() override {
        // Drained before the base class tears down, so that no operation is left running once the
        // server fixture goes away.
        view->queue->runLoopUntilFinished();
        drainMainRunLoop();
        UploadServerTest::TearDown();
    }

    // A message that may be sent: an address, a subject and a body.
    void fillIn() {
        view->to = {"bob@example.com"};
        view->cc = {"carol@example.com"};
        view->subject->setStringValue("Quarterly");
        view->body->setString("See the files.");
    }
    kit::URL file(const std::string& name, const std::string& bytes = "some bytes") {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before an upload can read it.
        std::ofstream(filePath(name)) << bytes;
        return kit::URL::fileURLWithPath(filePath(name).string());
    }
    // Builds the task and queues it, without asking canCompose first. It returns at once, so
    // callers have to settle before they read the error or the server's records. The check is an
    // EXPECT because an ASSERT can't be used in a function that returns a value, hence the
    // separate null test.
    kit::Ref<VNTTargetCompose> send() {
        auto task = composer->composeOperation();
        EXPECT_TRUE(task);
        if (task) view->queue->addOperation(task);
        return task;
    }
    // The queue goes first, so that whatever its operations posted to the main run loop is handled
    // by the drain after it. A send that waits for a held upload keeps the queue busy, so open the
    // gate before calling this.
    void settle() {
        view->queue->runLoopUntilFinished();
        drainMainRunLoop();
    }
    // The "message" object of the one message body the server received.
    nlohmann::json sentBody() {
        // Exactly one recorded send is expected. With several the test fails but the last body is
        // still returned; with none the result is a JSON null.
        auto sends = server().requests(Endpoint::MessageSend);
        EXPECT_EQ(sends.size(), 1u);
        if (sends.empty()) return nullptr;
        return nlohmann::json::parse(sends.back().body, nullptr, false).value("message", nlohmann::json());
    }
    // The ids of the attachments the list holds, in its order.
    Strings listIds() {
        Strings ids;
        // A list without items to give is treated as empty. value_or returns its own array, which
        // the loop keeps alive while it runs.
        for (const auto& item : view->attachments->allItems().value_or(VNTRemoteListItemArray{})) {
            ids.push_back(item->remoteItemID());
        }
        return ids;
    }

    kit::Ref<TestComposeView> view = kit::make<TestComposeView>();
    kit::Ref<VNTMessageController> composer = kit::make<VNTMessageController>();
};

TEST_F(MessageComposerTest, ConnectingInstallsTheDefaultMessageOptions) {
    // SetUp has already made the connection. The casts yield null for any other class, so these
    // lines check the concrete types installed.
    EXPECT_TRUE(std::dynamic_pointer_cast<VNTMessageDefaultOptions>(view->currentOptions));
    EXPECT_TRUE(std::dynamic_pointer_cast<VNTMessageOptionsTokenizer>(view->tokenizer));
    EXPECT_EQ(composer->compose(), std::static_pointer_cast<VNTComposeControllerProtocol>(view));
    EXPECT_TRUE(composer->messageOptions());
}

TEST_F(MessageComposerTest, TheOptionsFollowThePanelsOnceTheyAppear) {
    // Identifier and source are the same for each segue built here, so any difference in what the
    // composer does comes from the destination.
    const auto segueTo = [](const kit::Ref<kit::Object>& destination) {
        return kit::make<kit::StoryboardSegue>("options", nullptr, destination);
    };
    auto first = kit::make<VNTMessageOptionsController>();
    // The message options controller alone is only remembered; the defaults stay current until the
    // surrounding panel appears too.
    composer->appearingSegue(segueTo(first));
    EXPECT_EQ(composer->optionsController(), first);
    EXPECT_TRUE(std::dynamic_pointer_cast<VNTMessageDefaultOptions>(view->currentOptions)) << "not before the panel";

    auto panel = kit::make<VNTComposeOptionsController>();
    composer->appearingSegue(segueTo(panel));
    // The panel is handed the controller that came before it, and the current options switch to a
    // live object that reads from that same controller.
    EXPECT_EQ(panel->composer(), std::static_pointer_cast<VNTOptionsComposer>(first));
    auto live = std::dynamic_pointer_cast<VNTMessageOptions>(view->currentOptions);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->message(), first);

    // A panel opened again takes over from the last one; other segues change nothing.
    auto second = kit::make<VNTMessageOptionsController>();
    composer->appearingSegue(segueTo(second));
    EXPECT_EQ(composer->optionsController(), second);
    // The test never loads this view itself; loading is expected to come with the segue.
    EXPECT_TRUE(second->isViewLoaded());
    composer->appearingSegue(segueTo(kit::make<kit::Object>()));
    composer->appearingSegue(nullptr);
    EXPECT_EQ(composer->optionsController(), second);
    // The same options object stays installed when the controller is replaced; it isn't rebuilt.
    EXPECT_EQ(view->currentOptions, std::static_pointer_cast<VNTComposeOptionsProtocol>(live));
}

TEST_F(MessageComposerTest, SendRules) {
    auto attachment = std::make_shared<VNTAttachment>(nlohmann::json{{"id", "a1"}, {"filename", "a.txt"}});
    struct Case {
        const char* what;
        Strings to;
        std::string subject;
        bool withFile;
        bool isPrivate;
        bool canSend;
    };
    // The rule is an address and a subject, plus either the private setting or at least one file.
    // So "private without files" passes on the setting alone, while a private message with a file
    // but an empty subject is refused. No case sets a body, so none is asked for.
    const std::vector<Case> cases = {
        {"nothing filled in", {}, "", false, false, false},
        {"no recipients", {}, "Quarterly", true, false, false},
        {"the To field yields no address (a bad one)", {}, "Quarterly", true, true, false},
        {"an address, no subject, whatever else", {"bob@example.com"}, "", true, true, false},
        {"neither private nor a file", {"bob@example.com"}, "Quarterly", false, false, false},
        {"private without files", {"bob@example.com"}, "Quarterly", false, true, true},
        {"a file, not private", {"bob@example.com"}, "Quarterly", true, false, true},
        {"a file and private", {"bob@example.com"}, "Quarterly", true, true, true},
    };
    for (const auto& c : cases) {
        view->to = c.to;
        view->subject->setStringValue(c.subject);
        auto options = kit::make<TestOptions>();
        options->isPrivate = c.isPrivate;
        view->setOptions(options);
        // Takes out the file a former case may have added, and settles so that the removal is done
        // before the next append. Without it "private without files" could pass because of a
        // leftover row.
        view->attachments->removeItems({attachment});
        settle();
        // Not settled afterwards: an appended file has to count at once.
        if (c.withFile) view->attachments->appendItem(attachment);
        EXPECT_EQ(composer->canCompose(), c.canSend) << c.what;
    }

    // A file still uploading counts as well.
    view->to = {"bob@example.com"};
    // The subject is still "Quarterly" from the last case, and the list is emptied so that the
    // upload below is the only file.
    view->setOptions(kit::make<TestOptions>());
    view->attachments->removeItems({attachment});
    settle();
    auto gate = std::make_shared<UploadGate>();
    // Set before the upload starts; a gate put in place later could miss it.
    std::dynamic_pointer_cast<vnt::testing::TestAttachmentUpload>(view->attachments->uploadOperation())->gate = gate;
    view->attachments->uploadFileAtURL(file("pending.txt"));
    EXPECT_TRUE(composer->canCompose());
    gate->open();
    settle();

    // Gone compose view: nothing may be sent and nothing is built.
    auto alone = kit::make<VNTMessageController>();
    EXPECT_FALSE(alone->canCompose());
    EXPECT_FALSE(alone->composeOperation());
}

TEST_F(MessageComposerTest, OnlyTheSettingsTheAccountMayChangeAreSent) {
    // Taken once, so that the options and the expected text describe the same instant.
    const auto expiry = std::chrono::system_clock::now() + std::chrono::hours(24 * 10);
    const nlohmann::json everything = {{"message_can_change_expiration", true},
                                       {"message_can_change_expires_after", true},
                                       {"message_can_change_private_message", true},
                                       {"message_can_change_bcc_myself", true},
                                       {"message_can_change_authorization", true}};
    struct Case {
        const char* what;
        nlohmann::json rights;
        bool expiresAfterOn;
        nlohmann::json expected;  // the optional keys of the body
    };
    // Each case lists only the rights that differ from having them all; the others stay true. A
    // setting that may not be changed is missing from the body, whereas an allowed one is sent
    // even when false, as bcc_myself is. The download limit needs both the right and the switch:
    // in "download limit off" the right is there but expires_after is still left out.
    const std::vector<Case> cases = {
        {"every right, download limit on",
         everything,
         true,
         {{"expires_at", VNTFileLinksView::stringWithApiDate(expiry)},
          {"expires_after", 5},
          {"private_message", true},
          {"bcc_myself", false},
          {"authorization", 4}}},
        {"download limit off",
         everything,
         false,
         {{"expires_at", VNTFileLinksView::stringWithApiDate(expiry)},
          {"private_message", true},
          {"bcc_myself", false},
          {"authorization", 4}}},
        {"no expiry change",
         {{"message_can_change_expiration", false}},
         true,
         {{"expires_after", 5}, {"private_message", true}, {"bcc_myself", false}, {"authorization", 4}}},
        {"no rights at all",
         {{"message_can_change_expiration", false},
          {"message_can_change_expires_after", false},
          {"message_can_change_private_message", false},
          {"message_can_change_bcc_myself", false},
          {"message_can_change_authorization", false}},
         true,
         nlohmann::json::object()},
    };
    fillIn();
    for (const auto& c : cases) {
        auto rights = everything;
        // Overlays the case on the full set: for "no expiry change" one key turns false and the
        // other four remain true. The result is loaded before the send, because the message is
        // built from the rights in force then.
        rights.update(c.rights);
        loadClientInfo(rights);
        auto options = kit::make<TestOptions>();
        options->expiry = expiry;
        options->expiresAfterOn = c.expiresAfterOn;
        options->downloads = 5;
        options->isPrivate = true;
        options->copyToMyself = false;
        options->level = 4;
        view->setOptions(options);

        auto task = send();
        settle();
        ASSERT_FALSE(task->error()) << c.what << ": " << VantoraUtils::whatNearestOrDefault(task->error());
        // The part of the body that is the same in each case. Empty lists are sent as empty
        // arrays, and send_email is the string "true", which doesn't compare equal to a JSON
        // boolean.
        nlohmann::json expected = {{"recipients", {"bob@example.com"}},
                                   {"cc", {"carol@example.com"}},
                                   {"bcc", nlohmann::json::array()},
                                   {"subject", "Quarterly"},
                                   {"message", "See the files."},
                                   {"attachments", nlohmann::json::array()},
                                   {"send_email", "true"}};
        expected.update(c.expected);
        // Whole objects are compared, so a key too many fails just like a missing one. sentBody
        // wants a single recorded send, so each case relies on starting without the one before it.
        EXPECT_EQ(sentBody(), expected) << c.what;
    }
}

TEST_F(MessageComposerTest, TheTaskCarriesItsStatusTagsAndView) {
    fillIn();
    // The task is built but never queued, so what is checked here is already in place before it
    // runs.
    auto task = std::dynamic_pointer_cast<VNTMessageComposeOperation>(composer->composeOperation());
    ASSERT_TRUE(task);
    EXPECT_EQ(task->tags(), (std::set<std::string>{"DockBudge"}));
    ASSERT_TRUE(task->message());
    EXPECT_EQ(task->message()->tokenID(), "MessageSending");
    EXPECT_EQ(task->message()->string(), "Sending message \"Quarterly\"");
    // One send is named by its subject; several together are only counted.
    EXPECT_EQ(task->message()->stringForNumberOfTokens(2), "Sending 2 messages");
    EXPECT_EQ(task->targetController(), std::static_pointer_cast<VNTTargetViewController>(view));
    ASSERT_EQ(task->operations().size(), 1u);
    EXPECT_EQ(task->operations().front(), std::static_pointer_cast<VNTApiOperationProtocol>(task->messageOperation()));
    // With the default options the settings are the account's defaults.
    const auto source = task->messageOperation()->source();
    // The settings go into the message when the task is built, unlike the attachment ids, which
    // are gathered when it runs.
    EXPECT_TRUE(VantoraCommon::messageHasBccMyself(source));
    EXPECT_TRUE(VantoraCommon::messageBccMyself(source)) << "the account's default";
    EXPECT_FALSE(VantoraCommon::messageHasExpiresAfter(source));
    EXPECT_EQ(VantoraCommon::messageAuthorization(source), 3u);
}

TEST_F(MessageComposerTest, ASendWaitsForItsUploadsAndCarriesTheirIdsInListOrder) {
    fillIn();
    auto gate = std::make_shared<UploadGate>();
    std::dynamic_pointer_cast<vnt::testing::TestAttachmentUpload>(view->attachments->uploadOperation())->gate = gate;
    view->attachments->uploadFileAtURL(file("first.txt"));
    view->attachments->uploadFileAtURL(file("second.txt"));
    ASSERT_EQ(view->attachments->uploadOperations().size(), 2u);

    auto task = send();
    // Only the main run loop is drained here. settle would wait for the queue, which can't finish
    // while the gate is closed.
    drainMainRunLoop();
    EXPECT_FALSE(task->isFinished());
    EXPECT_EQ(server().requestCount(Endpoint::MessageSend), 0u) << "nothing goes out while files upload";
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 0u);

    gate->open();
    settle();
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());
    // Read after the uploads ended, when the rows carry the ids given by the server.
    const auto ids = listIds();
    ASSERT_EQ(ids.size(), 2u);
    std::set<std::string> uploaded;
    for (const auto& attachment : server().attachments(kEmail)) uploaded.insert(attachment.id);
    // Compared as sets, since the uploads may reach the server in either order. The next check is
    // the one that ties the body to the order of the list.
    EXPECT_EQ(uploaded, (std::set<std::string>(ids.begin(), ids.end()))) << "the server's ids, not local ones";
    EXPECT_EQ(sentBody().value("attachments", nlohmann::json()), nlohmann::json(ids));
    const auto sent = server().sentMessages(kEmail);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["attachments"].size(), 2u);
}

TEST_F(MessageComposerTest, AFileThatIsNotOnTheServerFailsTheSendInsteadOfBeingLeftOut) {
    fillIn();
    // An upload that failed before Send was pressed: its row keeps the placeholder and its
    // local id, and it is no upload in flight to wait for.
    server().failNext(1, 500, R"({"error":"disk full"})", Endpoint::Upload);
    view->attachments->uploadFileAtURL(file("broken.txt"));
    settle();
    ASSERT_EQ(listIds().size(), 1u);
    // With no upload in flight the send has nothing to wait for and goes straight to checking its
    // files.
    ASSERT_TRUE(view->attachments->uploadOperations().empty());

    auto task = send();
    settle();
    ASSERT_TRUE(task->error()) << "reported as a failure";
    // The whole chain is searched, because the reason naming the file may sit below a more general
    // error.
    EXPECT_TRUE(saysWhy(task->error(), "\"broken.txt\" is not uploaded"))
        << VantoraUtils::whatNearestOrDefault(task->error());
    EXPECT_EQ(server().requestCount(Endpoint::MessageSend), 0u) << "the message never went out";
    EXPECT_FALSE(task->resultingObject());

    // A recent upload picked while its upload still runs is not on the server either.
    view->attachments->removeItems(view->attachments->allItems().value_or(VNTRemoteListItemArray{}));
    settle();
    ASSERT_TRUE(listIds().empty());
    server().clearRecords();
    auto late = composer->composeOperation();  // Send pressed with no upload to wait for
    auto gate = std::make_shared<UploadGate>();
    std::dynamic_pointer_cast<vnt::testing::TestAttachmentUpload>(view->recents->uploadOperation())->gate = gate;
    auto uploading = view->recents->uploadFileAtURL(file("late.txt"));
    // Runs when the send gathers its files, and adds a row whose upload is still held. The task
    // was built before that upload began, so it doesn't wait for it and has to refuse the row.
    view->onUpdateSelectedAttachments = [&] { view->attachments->appendItem(uploading); };
    // Sent on its own queue, so that it runs while the recent upload is held back.
    auto own = kit::make<VNTTargetOperationQueue>();
    own->addOperation(late);
    own->runLoopUntilFinished();
    drainMainRunLoop();
    EXPECT_TRUE(saysWhy(late->error(), "\"late.txt\" is not uploaded"));
    EXPECT_EQ(server().requestCount(Endpoint::MessageSend), 0u);
    // The callback refers to a local of this test while the view belongs to the fixture, so it is
    // dropped before the queue runs again.
    view->onUpdateSelectedAttachments = nullptr;
    gate->open();
    settle();
}

TEST_F(MessageComposerTest, TheRecentSelectionIsAppliedWhenTheBodyIsBuilt) {
    fillIn();
    // Placed on the server directly, so its id is valid there without an upload from the view.
    const auto earlier = server().addAttachment(kEmail, "message", "earlier.pdf", "pdf bytes");
    auto gate = std::make_shared<UploadGate>();
    std::dynamic_pointer_cast<vnt::testing::TestAttachmentUpload>(view->attachments->uploadOperation())->gate = gate;
    view->attachments->uploadFileAtURL(file("now.txt"));
    auto task = send();
    // Picked after Send was pressed, before the upload ended.
    view->onUpdateSelectedAttachments = [&] {
        view->attachments->appendItem(
            std::make_shared<VNTAttachment>(nlohmann::json{{"id", earlier.id}, {"filename", "earlier.pdf"}}));
    };
    EXPECT_EQ(view->selectionUpdates, 0) << "not when Send is pressed";
    gate->open();
    settle();
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());
    // The number of calls isn't fixed, but the body must still hold just the two ids.
    EXPECT_GE(view->selectionUpdates, 1);
    const auto attachments = sentBody().value("attachments", nlohmann::json());
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments, nlohmann::json(listIds()));
    EXPECT_NE(std::find(attachments.begin(), attachments.end(), earlier.id), attachments.end());
}

TEST_F(MessageComposerTest, ARetriedSendChecksItsFilesAgain) {
    fillIn();
    // Only the one upload fails; message sends are not affected, so the missing request below is
    // due to the file check and not to the server.
    server().failNext(1, 500, R"({"error":"disk full"})", Endpoint::Upload);
    view->attachments->uploadFileAtURL(file("broken.txt"));
    settle();
    auto task = send();
    settle();
    ASSERT_TRUE(task->error());
    // The retry is a new task made from the finished one. The row is still not uploaded, so it has
    // to fail as well; a copy without the check would post the message. The count of zero covers
    // both attempts.
    auto retry = task->copyForRetry();
    view->queue->addOperation(retry);
    settle();
    EXPECT_TRUE(retry->error()) << "the copy shares the check";
    EXPECT_EQ(server().requestCount(Endpoint::MessageSend), 0u);
}

}  // namespace
