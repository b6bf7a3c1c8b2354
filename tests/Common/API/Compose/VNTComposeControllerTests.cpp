/*
 * Runs a message compose window with its attachments list, recent-uploads picker, options panels
 * and contact picker against a fake server. The set-up wires the fields, buttons and composer
 * first, then loads the view and embeds the child controllers through segues, as the interface
 * file would. Input goes in through user-like calls on the fields or through the controller, then
 * settle() lets the queue finish, and the tests look at the Send button, the lists and the
 * recorded requests. The uploads shared between windows load on a queue of their own, which the
 * fixture waits for separately.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../../Framework/RemoteList/FakeListServer.h"
#include "../Attachment/AttachmentListServerTest.h"
#include "appkit/Window.h"
#include "Common/API/Attachment/VNTAttachmentRemoveOperation.h"
#include "Common/API/Attachment/VNTAttachmentsList.h"
#include "Common/API/Attachment/VNTAttachmentsLoadOperation.h"
#include "Common/API/Attachment/VNTAttachmentUploadOperation.h"
#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"
#include "Common/API/Compose/NSTokenField+VNTMessageTokenFieldProtocol.h"
#include "Common/API/Compose/VNTMessageComposeController.h"
#include "Common/API/Message/VNTMessage.h"
#include "Common/API/Message/VNTMessageController.h"
#include "Common/API/Message/VNTMessageSerializers.h"
#include "Common/Utilities/Contacts/TokenField/VNTAddressBookTokenizer.h"
#include "ComposeTestSupport.h"
#include "services/Contact.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/NSTokenField+VantoraUtils.h"

namespace {

using testserver::Endpoint;
using Strings = std::vector<std::string>;

// A message compose window made as its interface file makes it: fields in a window, a message
// composer, its own target queue, and the attachments list and the recent-uploads picker
// embedded through their segues.
class ComposeControllerTest : public AttachmentListServerTest {
protected:
    // The order matters: the base set-up provides the server and the queue, the outlets and the
    // composer come before the view is loaded, and the attachments list is complete before its
    // controller is embedded.
    void SetUp() override {
        AttachmentListServerTest::SetUp();
        VNTInstallMessageSerializers();
        // Made once the client info is loaded, so that its view loads with the outlets set.
        controller = kit::make<VNTMessageComposeController>();
        attachmentsController = kit::make<VNTAttachmentsListController>();
        recentsController = kit::make<VNTRecentAttachmentsController>();
        tokenizer->setContactStore(store);
        for (const auto& field : {to, cc, bcc}) {
            field->setDelegate(tokenizer);
            // The fields need a window for the tests on focus, since a view outside a window
            // cannot become first responder.
            window->contentView()->addSubview(field);
        }
        window->contentView()->addSubview(subject);
        controller->setToTokenField(to);
        controller->setCcTokenField(cc);
        controller->setBccTokenField(bcc);
        controller->setSubjectTextField(subject);
        controller->setMessageTextView(body);
        controller->setSendButton(sendButton);
        controller->setUploadAttachmentsButton(uploadButton);
        controller->setSelectAttachmentsButton(selectButton);
        controller->setContactStore(store);
        controller->setOperationQueue(queue);
        // Wired like the real button, so performClick() takes the same way as a user's press and
        // does nothing while the button is disabled.
        sendButton->setTarget(controller);
        sendButton->setAction("send:");
        // Controller and composer each need the other: the one to start the send, the other to
        // read the fields.
        controller->setComposer(composer);
        composer->setCompose(controller);
        controller->loadViewIfNeeded();

        attachmentsList->setTableView(vnt::testing::makeListTable());
        attachmentsList->setOperationQueue(queue);
        auto upload = kit::make<VNTAttachmentUploadOperation>();
        // The attachments list's controller is the place where errors of these uploads would be
        // presented.
        upload->setTargetController(attachmentsController);
        attachmentsList->setUploadOperation(upload);
        attachmentsList->setRemoveOperation(kit::make<VNTAttachmentRemoveOperation>());
        attachmentsController->setRemoteList(attachmentsList);
        attachmentsController->awakeFromNib();
        embed(attachmentsController);
        // Waits for the window's own queue. The shared storage works on another one, so the next
        // line has to wait for that as well.
        settle();
        settleSharedAttachments();
    }
    void TearDown() override {
        // A load still running on the shared queue would reach into the next test, so it is waited
        // for before the base class takes its environment down.
        settleSharedAttachments();
        AttachmentListServerTest::TearDown();
    }

    // The window's set-up loads the account's uploads into the shared storage on its own queue.
    void settleSharedAttachments() {
        // The load is put off to the main loop. Without this first turn the shared queue could
        // look empty just because the load had not been queued yet.
        drainMainRunLoop();
        auto list = VNTRemoteAttachmentsCacheStorage::shared()->remoteList();
        auto sharedQueue = list ? list->operationQueue() : nullptr;
        // The storage may have no list or no queue, and then there is nothing to wait for.
        if (sharedQueue) {
            ASSERT_TRUE(vnt::testing::pumpUntil([&] { return sharedQueue->operations().empty(); }));
        }
        // A second turn lets the work run that finished operations have left for the main loop.
        drainMainRunLoop();
    }
    // What the segue of an embedded controller does.
    void embed(const kit::Ref<VNTTargetViewController>& child) {
        // The child knows its parent before the segue is announced, so the controller's handling
        // of the segue can rely on that link.
        child->setParentTargetViewController(controller);
        controller->appearingSegue(kit::make<kit::StoryboardSegue>("embed", controller, child));
    }
    // The recent-uploads picker over the account's uploads, embedded.
    void embedRecents() {
        recentsList->setTableView(vnt::testing::makeListTable());
        recentsList->setOperationQueue(queue);
        recentsList->setLoadOperation(kit::make<VNTAttachmentsLoadOperation>());
        recentsList->setUploadOperation(kit::make<VNTAttachmentUploadOperation>());
        recentsList->setFilterByName(kit::make<VNTRemoteListFilterByName>());
        recentsList->awakeFromNib();
        // The load finishes, or fails, before the controller is embedded. A test that wants an
        // incomplete picker arranges the failure before it calls this helper.
        recentsList->load();
        settle();
        recentsController->setRemoteList(recentsList);
        embed(recentsController);
    }
    // Null means that the picker does not hold the name. One test relies on this to prove that its
    // load has failed.
    kit::Ref<VNTAttachment> recent(const std::string& name) const {
        for (const auto& item : recentsList->allItems().value_or(VNTRemoteListItemArray{})) {
            if (item->remoteItemName() == name) return std::dynamic_pointer_cast<VNTAttachment>(item);
        }
        return nullptr;
    }
    // The user types the address into To and the subject.
    void address(const std::string& subjectText = "Quarterly") {
        // Typed instead of set, so the controller hears of the change as it would from a user and
        // evaluates Send anew.
        to->userTypeToken("bob@example.com");
        subject->userSetText(subjectText);
    }
    Strings attachedNames() const { return vnt::testing::itemNames(attachmentsList->allItems()); }

    kit::Ref<kit::Window> window = kit::make<kit::Window>();
    kit::Ref<VNTContactStore> store =
        kit::make<VNTContactStore>(kit::make<kit::ContactStore>(filePath("contacts").string()));
    kit::Ref<VNTAddressBookTokenizer> tokenizer = kit::make<VNTAddressBookTokenizer>();
    kit::Ref<VNTMessageTokenField> to = kit::make<VNTMessageTokenField>();
    kit::Ref<VNTMessageTokenField> cc = kit::make<VNTMessageTokenField>();
    kit::Ref<VNTMessageTokenField> bcc = kit::make<VNTMessageTokenField>();
    kit::Ref<kit::TextField> subject = kit::make<kit::TextField>();
    kit::Ref<kit::TextView> body = kit::make<kit::TextView>();
    kit::Ref<kit::Button> sendButton = kit::make<kit::Button>();
    kit::Ref<kit::Button> uploadButton = kit::make<kit::Button>();
    kit::Ref<kit::Button> selectButton = kit::make<kit::Button>();
    // Left null until SetUp, unlike most of the members around it; the child controllers are made
    // there too.
    kit::Ref<VNTMessageComposeController> controller;
    kit::Ref<VNTMessageController> composer = kit::make<VNTMessageController>();
    kit::Ref<VNTAttachmentsList> attachmentsList = kit::make<VNTAttachmentsList>();
    kit::Ref<VNTAttachmentsListController> attachmentsController;
    kit::Ref<VNTRecentAttachments> recentsList = kit::make<VNTRecentAttachments>();
    kit::Ref<VNTRecentAttachmentsController> recentsController;
};

// Follows Send through its conditions: a recipient and a subject do not suffice for a message that
// is not private, a file still uploading does, and losing the file or the subject turns the button
// off again.
TEST_F(ComposeControllerTest, SendFollowsTheFieldsAndTheAttachmentsList) {
    EXPECT_TRUE(to->objectValue().empty());
    EXPECT_FALSE(controller->hasChanges());
    EXPECT_FALSE(sendButton->isEnabled()) << "a new window";

    address();
    EXPECT_EQ(controller->toEmails(), (Strings{"bob@example.com"}));
    EXPECT_FALSE(sendButton->isEnabled()) << "a message that is not private needs a file";

    // The list controller's own watch of the items keeps running beside the window's.
    int listCallbacks = 0;
    // Setting the callback replaces the one in place, so the earlier one is kept and called from
    // the new one. Embedding again afterwards lets the window add its watch on top, and the
    // counter shows that it still calls what it found.
    const auto earlier = attachmentsList->itemsChanged();
    attachmentsList->setItemsChanged([&](const VNTRemoteListItems& previous, const VNTRemoteListItems& items) {
        ++listCallbacks;
        if (earlier) earlier(previous, items);
    });
    embed(attachmentsController);
    const auto items = controller->attachFileURLs({makeFile("report.pdf", "pdf")});
    ASSERT_EQ(items.size(), 1u);
    // Checked before settle(), so the upload cannot have been taken in yet.
    EXPECT_TRUE(sendButton->isEnabled()) << "a file still uploading counts";
    settle();
    EXPECT_TRUE(sendButton->isEnabled());
    EXPECT_EQ(attachedNames(), (Strings{"report.pdf"}));

    attachmentsList->removeItems(attachmentsList->allItems().value_or(VNTRemoteListItemArray{}));
    settle();
    EXPECT_FALSE(sendButton->isEnabled()) << "the list's items-changed callback re-evaluates Send";
    EXPECT_GT(listCallbacks, 0);

    // Emptying the subject by typing disables Send again, with a file attached.
    controller->attachFileURLs({makeFile("again.pdf")});
    settle();
    EXPECT_TRUE(sendButton->isEnabled());
    subject->userSetText("");
    EXPECT_FALSE(sendButton->isEnabled());
}

TEST_F(ComposeControllerTest, SendQueuesOneTaskOnTheOwnQueueAndStaysOff) {
    address();
    controller->attachFileURLs({makeFile("report.pdf")});
    settle();
    body->insertText("The figures.");
    ASSERT_TRUE(sendButton->isEnabled());

    sendButton->performClick(nullptr);
    // The task is the send operation of the first press. A second one would replace it, and the
    // comparison below would show that.
    auto task = controller->operation();
    ASSERT_TRUE(task);
    EXPECT_FALSE(sendButton->isEnabled());
    sendButton->performClick(nullptr);
    EXPECT_EQ(controller->operation(), task) << "the second press finds the button off";
    settle();
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());
    // The request count confirms on the server's side that two presses led to one message.
    EXPECT_EQ(server().requestCount(Endpoint::MessageSend), 1u);
    EXPECT_FALSE(sendButton->isEnabled()) << "stays off after the send";
    const auto sent = server().sentMessages(kEmail);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["subject"], "Quarterly");

    subject->userSetText("Quarterly, again");
    EXPECT_TRUE(sendButton->isEnabled()) << "a later change re-evaluates it";
}

TEST_F(ComposeControllerTest, DiscardCancelsTheSendAndEveryUploadInFlight) {
    embedRecents();
    address();
    // With the queue suspended nothing can finish, so two uploads, one upload into the picker and
    // the send are all in flight when the message is discarded.
    queue->setSuspended(true);
    controller->attachFileURLs({makeFile("one.txt"), makeFile("two.txt")});
    controller->attachFileURLsToRecents({makeFile("three.txt")});
    ASSERT_EQ(attachmentsList->uploadOperations().size(), 2u);
    ASSERT_EQ(recentsList->uploadOperations().size(), 1u);
    controller->send();
    auto task = controller->operation();
    ASSERT_TRUE(task);

    controller->discard();
    EXPECT_TRUE(task->isCancelled());
    EXPECT_TRUE(attachmentsList->uploadOperations().empty());
    EXPECT_TRUE(recentsList->uploadOperations().empty());
    // Resuming gives an operation that was not cancelled the chance to run. The zero counts below
    // would mean little with the queue still suspended.
    queue->setSuspended(false);
    settle();
    EXPECT_EQ(server().requestCount(Endpoint::MessageSend), 0u);
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 0u);
    EXPECT_TRUE(attachedNames().empty());
}

TEST_F(ComposeControllerTest, WhetherTheWindowHoldsInput) {
    // Each entry supplies one kind of input on its own, so a kind that hasChanges() overlooks
    // fails under its name.
    const std::vector<std::pair<const char*, std::function<void()>>> inputs = {
        {"To", [&] { to->userTypeToken("bob@example.com"); }},
        {"Cc", [&] { cc->userTypeToken("carol@example.com"); }},
        {"Bcc", [&] { bcc->userTypeToken("dave@example.com"); }},
        {"subject", [&] { subject->userSetText("Hello"); }},
        {"body", [&] { body->insertText("Hello"); }},
        {"attachment",
         [&] {
             attachmentsList->appendItem(kit::make<VNTAttachment>(nlohmann::json{{"id", "a1"}}));
         }},
    };
    for (const auto& [what, input] : inputs) {
        // Clears what the previous case put in. The check for no changes then also shows that
        // emptying a field counts as having no input.
        for (const auto& field : {to, cc, bcc}) field->setObjectValue({});
        subject->setStringValue("");
        body->setString("");
        attachmentsList->removeItems(attachmentsList->allItems().value_or(VNTRemoteListItemArray{}));
        // Removed attachments leave the list once the queue has run, so the check has to wait.
        settle();
        EXPECT_FALSE(controller->hasChanges()) << what;
        input();
        settle();
        EXPECT_TRUE(controller->hasChanges()) << what;
    }
}

// The attachments list starts with one file that the account's uploads lack. Selecting a, b and a
// again adds two, which makes three. The picker, embedded before that, must follow the change and
// tick all three ids.
TEST_F(ComposeControllerTest, ThePickerStartsFromTheAttachmentsAndItsDoneMakesThemFollow) {
    for (const auto* name : {"a.txt", "b.txt", "c.txt"}) addServerAttachment(name);
    address();
    attachmentsList->appendItem(kit::make<VNTAttachment>(nlohmann::json{{"id", "placeholder"}}));
    embedRecents();
    controller->selectAttachments({recent("a.txt"), recent("b.txt"), recent("a.txt")});
    EXPECT_EQ(attachedNames().size(), 3u) << "each once";
    std::set<std::string> attachedIds;
    // Collected as ids because the attached objects need not be the ones the picker lists.
    for (const auto& attachment : recentsList->attached()) attachedIds.insert(attachment->attachmentId());
    EXPECT_TRUE(attachedIds.count(recent("a.txt")->attachmentId()));
    EXPECT_EQ(*recentsList->selectedAttachmentsIDs(),
              (std::set<std::string>{recent("a.txt")->attachmentId(), recent("b.txt")->attachmentId(), "placeholder"}))
        << "the picker ticks what is attached";

    // The user unticks a and b and ticks c, then presses Done.
    auto& ticked = *recentsList->selectedAttachmentsIDs();
    // Writes the ids straight into the picker's selection in place of clicks. The reference stays
    // bound to the same set, so the later clear() edits the selection that Done reads.
    ticked = {recent("c.txt")->attachmentId()};
    // Done has to take a and b out and put c at the end, which the checks on the last name and on
    // the two ids confirm.
    recentsController->done();
    settle();
    EXPECT_EQ(vnt::testing::itemNames(attachmentsList->allItems()).back(), "c.txt");
    for (const auto* name : {"a.txt", "b.txt"}) {
        EXPECT_FALSE(VNTRemoteListItem::containsRemoteListItemWithID(
            attachmentsList->allItems().value_or(VNTRemoteListItemArray{}), recent(name)->attachmentId()))
            << name;
    }

    // Unticking everything the picker lists leaves only what it does not list; Send follows.
    attachmentsList->removeItems({attachmentsList->allItems()->front()});
    settle();
    ticked.clear();
    // With nothing ticked, the second Done leaves no file. The message is not private, so Send
    // goes off with the last one.
    recentsController->done();
    settle();
    EXPECT_TRUE(attachedNames().empty());
    EXPECT_FALSE(sendButton->isEnabled());
}

// A picker whose load failed cannot tell whether a file is gone from the server. Done has to leave
// the attached file in place, and the message must then carry its id.
TEST_F(ComposeControllerTest, AnAttachedFileThePickerDoesNotHoldGoesOutWithTheMessage) {
    const auto older = addServerAttachment("older.pdf");
    address();
    // The picker's load fails: it holds none of the account's uploads.
    server().failNext(1, 500, R"({"error":"busy"})", Endpoint::AttachmentList);
    embedRecents();
    // Makes sure that the failure had its effect. With a loaded picker the rest of the test would
    // pass without checking anything of interest.
    ASSERT_FALSE(recent("older.pdf"));
    // Built by hand with the server's id, since the picker has no object for it.
    controller->selectAttachments({kit::make<VNTAttachment>(nlohmann::json{{"id", older}, {"filename", "older.pdf"}})});
    recentsController->done();
    settle();
    EXPECT_EQ(attachedNames(), (Strings{"older.pdf"})) << "Done keeps what the user did not untick";

    controller->send();
    settle();
    auto task = controller->operation();
    ASSERT_TRUE(task);
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());
    EXPECT_EQ(attachedNames(), (Strings{"older.pdf"}));
    const auto sends = server().requests(Endpoint::MessageSend);
    ASSERT_EQ(sends.size(), 1u);
    // The message names its attachments by id, so the request holds a list with the one id the
    // server gave out at the start.
    EXPECT_EQ(nlohmann::json::parse(sends[0].body)["message"]["attachments"], nlohmann::json({older}));
}

// A file attached in this window whose upload is queued, running or failed is not among the
// account's uploads yet. The picker, showing the server's whole list, does not list it; Done
// must keep it attached, with its upload going on (or its error showing), never take it for a
// file gone from the server.
TEST_F(ComposeControllerTest, DoneInThePickerKeepsAFileWhoseUploadIsUnfinished) {
    addServerAttachment("older.txt");
    embedRecents();
    // The case matters for a completely loaded list, where a missing file would otherwise count as
    // gone from the server. An incomplete list would keep the file for another reason and hide a
    // mistake.
    ASSERT_TRUE(recentsList->itemsLoadedCompletely());
    // Queued means that the queue is suspended, Running that the upload waits at the gate, and
    // Failed that the server answered with an error. The same checks after Done hold for all
    // three.
    enum class Stage { Queued, Running, Failed };
    for (const auto stage : {Stage::Queued, Stage::Running, Stage::Failed}) {
        SCOPED_TRACE(stage == Stage::Queued ? "queued" : stage == Stage::Running ? "running" : "failed");
        attachmentsList->removeItems(attachmentsList->allItems().value_or(VNTRemoteListItemArray{}));
        settle();
        // Request counts start again for each stage, so the single upload expected at the end is
        // that of the current one.
        server().clearRecords();
        attachmentsList->appendItem(recent("older.txt"));

        // A gate cannot be closed again, so each stage needs a new one, and with it a new upload
        // operation for the list to copy.
        auto gate = std::make_shared<vnt::testing::UploadGate>();
        auto upload = kit::make<vnt::testing::TestAttachmentUpload>();
        upload->gate = gate;
        attachmentsList->setUploadOperation(upload);
        if (stage == Stage::Queued) queue->setSuspended(true);
        // The failing upload has to get through, so its gate is open from the start, and the error
        // is arranged before the file is attached.
        if (stage == Stage::Failed) {
            gate->open();
            server().failNext(1, 500, R"({"error":"disk full"})", Endpoint::Upload);
        }
        const auto items = controller->attachFileURLs({makeFile("large.mov", "movie")});
        ASSERT_EQ(items.size(), 1u);
        const auto placeholder = items[0];
        if (stage == Stage::Running) {
            // The operation counts as executing while it waits at the gate, so this state lasts
            // until the test opens it and no timing is involved.
            ASSERT_TRUE(vnt::testing::pumpUntil([&] {
                const auto running = attachmentsList->uploadOperations();
                return !running.empty() && running[0]->isExecuting();
            }));
        }
        if (stage == Stage::Failed) {
            // Waiting for the queue is possible in this stage alone, as the other two hold their
            // upload back on purpose.
            settle();
            ASSERT_TRUE(attachmentsList->itemOperation()->lastErrorForItem(placeholder));
        }

        // The picker is shown again over the window's files, and Done is pressed unchanged.
        embed(recentsController);
        recentsController->done();
        // Turns the main loop without waiting for the queue. In the queued and running stages the
        // upload cannot finish yet, so settle() would wait in vain.
        drainMainRunLoop();
        EXPECT_EQ(attachedNames(), (Strings{"large.mov", "older.txt"})) << "an upload's row comes first";
        EXPECT_TRUE(attachmentsList->hasUploadPendingForItem(placeholder)) << "its upload was not cancelled";

        // Both holds are released whatever the stage; for a queue that runs or a gate that is open
        // this changes nothing.
        queue->setSuspended(false);
        gate->open();
        settle();
        if (stage == Stage::Failed) {
            EXPECT_TRUE(attachmentsList->itemOperation()->lastErrorForItem(placeholder)) << "its row shows the error";
            // A failed upload has no attachment on the server, so the checks below do not apply to
            // it.
            continue;
        }
        EXPECT_EQ(server().requestCount(Endpoint::Upload), 1u);
        const auto all = attachmentsList->allItems().value_or(VNTRemoteListItemArray{});
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0]->remoteItemName(), "large.mov");
        // The row's id is now one that the server knows, so the placeholder was replaced in its
        // place and not followed by a second row.
        EXPECT_TRUE(server().attachment(all[0]->remoteItemID())) << "the upload's attachment took its row";
    }
}

TEST_F(ComposeControllerTest, AFileUploadedHereJoinsTheRecentUploadsTicked) {
    addServerAttachment("old.txt");
    // The picker has finished its load before the new file exists on the server, so the file has
    // to join a list that is already filled.
    embedRecents();
    controller->attachFileURLs({makeFile("fresh.txt")});
    settle();
    auto fresh = recent("fresh.txt");
    ASSERT_TRUE(fresh) << "listed among the recent uploads";
    EXPECT_EQ(vnt::testing::itemNames(recentsList->visibleItems()).front(), "fresh.txt");
    // The tick must stand under the server's id, not under that of the placeholder the file was
    // attached with.
    EXPECT_TRUE(recentsList->selectedAttachmentsIDs()->count(fresh->attachmentId()));
    EXPECT_EQ(server().requestCount(Endpoint::MessageSend), 0u);
}

// Two panels are embedded one after the other. The second must become the current one, start from
// the state of the first and drive Send through its callback.
TEST_F(ComposeControllerTest, AnOptionsPanelTakesOverTheLastOneAndItsPrivacySwitchReevaluatesSend) {
    address();
    auto options = kit::make<vnt::testing::TestOptions>();
    controller->setOptions(options);
    auto first = kit::make<VNTComposeOptionsController>();
    auto firstSwitch = kit::Button::checkboxWithTitle("Private", nullptr, "");
    first->setPrivateSwitch(firstSwitch);
    embed(first);
    EXPECT_EQ(controller->optionsController(), first);
    first->loadViewIfNeeded();
    // Set after the first panel's view has loaded, so the value is one the panel shows and the
    // second one can take over.
    firstSwitch->setState(kit::kControlStateValueOn);

    auto second = kit::make<VNTComposeOptionsController>();
    auto secondSwitch = kit::Button::checkboxWithTitle("Private", nullptr, "");
    second->setPrivateSwitch(secondSwitch);
    embed(second);
    EXPECT_EQ(controller->optionsController(), second);
    EXPECT_TRUE(second->isViewLoaded());
    EXPECT_EQ(secondSwitch->state(), kit::kControlStateValueOn) << "restored from the panel shown before";

    // There is a recipient and a subject but no file, so privacy is the one condition left to
    // decide.
    ASSERT_FALSE(sendButton->isEnabled());
    // Changing the options object informs nobody. Send stays as it is until the panel's callback
    // makes the controller look again.
    options->isPrivate = true;
    ASSERT_TRUE(second->privateMessageChanged());
    second->privateMessageChanged()();
    EXPECT_TRUE(sendButton->isEnabled());
    // The weak pointer tells whether the window is gone without keeping it. The composer is
    // dropped too, as it was given the controller in the set-up.
    std::weak_ptr<VNTComposeController> gone = controller;
    auto callback = second->privateMessageChanged();
    controller.reset();
    composer.reset();
    EXPECT_TRUE(gone.expired()) << "the panel's callback does not keep the window";
    // The panel can outlive the window, so its callback must do nothing harmful when the window no
    // longer exists.
    callback();
}

TEST_F(ComposeControllerTest, AMessageIsShownReadOnly) {
    auto options = kit::make<VNTComposeOptionsController>();
    auto privateSwitch = kit::Button::checkboxWithTitle("Private", nullptr, "");
    options->setPrivateSwitch(privateSwitch);
    embed(options);
    options->loadViewIfNeeded();
    // Set so that its absence further down shows something: the list had a load operation and lost
    // it when the message was shown.
    attachmentsList->setLoadOperation(kit::make<VNTAttachmentsLoadOperation>());

    const auto message = VNTMessage::messageWithDictionary({
        {"id", "m1"},
        {"sender", "me@example.com"},
        {"recipients", {"bob@example.com", "carol@example.com", "dave@example.com"}},
        {"ccs", {"erin@example.com"}},
        {"subject", "Quarterly"},
        {"message", "<p>See <b>the figures</b>.</p>"},
        {"private_message", true},
        {"attachments", {{{"id", "a1"}, {"filename", "one.pdf"}}, {{"id", "a2"}, {"filename", "two.pdf"}}}},
    });
    // Prepares the window for reading before the message arrives, so the content goes into a
    // window that no longer takes input.
    controller->prepareForShowingMessage();
    controller->showMessage(message);
    settle();

    EXPECT_EQ(controller->toEmails(), (Strings{"bob@example.com", "carol@example.com", "dave@example.com"}));
    EXPECT_EQ(controller->ccEmails(), (Strings{"erin@example.com"}));
    EXPECT_TRUE(controller->bccEmails().empty());
    EXPECT_EQ(subject->stringValue(), "Quarterly");
    // The bold tag splits the phrase in the markup, so finding it whole shows that the tags became
    // formatting and left the text together.
    EXPECT_NE(body->string().find("See the figures."), std::string::npos) << body->string();
    EXPECT_EQ(body->string().find('<'), std::string::npos) << "markup turned into formatting";
    EXPECT_EQ(attachedNames(), (Strings{"one.pdf", "two.pdf"}));
    EXPECT_EQ(privateSwitch->state(), kit::kControlStateValueOn) << "the panel shows the message's options";
    EXPECT_FALSE(privateSwitch->isEnabled());

    for (const auto& field : {to, cc, bcc}) EXPECT_FALSE(field->isEditable());
    EXPECT_FALSE(subject->isEditable());
    EXPECT_FALSE(body->isEditable());
    EXPECT_TRUE(sendButton->isHidden());
    EXPECT_TRUE(uploadButton->isHidden());
    EXPECT_TRUE(selectButton->isHidden());
    EXPECT_FALSE(attachmentsList->loadOperation());
    EXPECT_FALSE(attachmentsList->updateOperation());
    EXPECT_FALSE(attachmentsList->removeOperation());
    EXPECT_TRUE(attachmentsList->autohideTools());
    // The list has no remove operation any more, so the call must leave both rows in place and
    // send no delete request.
    attachmentsList->removeItem(attachmentsList->allItems()->front());
    settle();
    EXPECT_EQ(attachedNames().size(), 2u) << "the list no longer changes";
    EXPECT_EQ(server().requestCount(Endpoint::AttachmentDelete), 0u);
}

TEST_F(ComposeControllerTest, AShownMessagesBodyKeepsItsLinesWhenItIsPlainText) {
    // Plain text, as the client sends it: shown as it is, lines and signs included.
    const std::string plain = "Hello Bob,\n\nthe figures:\n1 < 2 & 3 > 2\n";
    // The text holds the signs for less-than, greater-than and ampersand but no tag. Such signs
    // alone must not make it count as markup, or its line breaks would be lost.
    controller->showMessage(VNTMessage::messageWithDictionary({{"id", "m1"}, {"message", plain}}));
    EXPECT_EQ(body->string(), plain);
    // Markup is read as HTML.
    controller->showMessage(VNTMessage::messageWithDictionary({{"id", "m2"}, {"message", "<p>One</p><p>Two</p>"}}));
    EXPECT_NE(body->string().find("One"), std::string::npos) << body->string();
    EXPECT_EQ(body->string().find('<'), std::string::npos) << body->string();
}

TEST_F(ComposeControllerTest, TheWindowLoadsTheAccountsUploadsForThePicker) {
    // The set-up of SetUp queued the load without waiting; it ran once the main loop turned.
    EXPECT_TRUE(VNTRemoteAttachmentsCacheStorage::shared()->items().has_value());
}

// A token can stand for a group or for a person with several addresses, and each address has a
// tick of its own in the token's menu. The test follows those ticks from the menu through
// ccEmails() to the request that is sent.
TEST_F(ComposeControllerTest, OnlyTheAddressesTickedInEachTokenReceiveTheMessage) {
    auto extra = VNTContactRecipient::recipientWithName("Bob", "bob@work.example");
    auto bob =
        VNTContactRecipient::recipientWithName("Bob", "bob@example.com", {}, VNTContactRecipient::Recipients{extra});
    auto carol = VNTContactRecipient::recipientWithName("Carol", "carol@example.com");
    // The group has no address itself. Its members are Carol and Bob, and Bob brings a further
    // address as a recipient below him.
    auto team = VNTContactRecipient::recipientWithName("Team", "", {}, VNTContactRecipient::Recipients{carol, bob});
    VNTMessageTokenFieldProtocol::setRecipients(
        *cc, {team, VNTContactRecipient::recipientWithName("Dave", "dave@example.com")});
    // The field counts tokens and not addresses, so the group is one and Dave the other.
    EXPECT_EQ(VNTMessageTokenFieldProtocol::recipients(*cc).size(), 2u);
    // By default a group's members and a person's first address, depth first: what the
    // token menus show ticked.
    EXPECT_EQ(controller->ccEmails(), (Strings{"carol@example.com", "bob@example.com", "dave@example.com"}));

    // The user unticks Carol and ticks Bob's second address in the group's menu.
    auto menu = tokenizer->tokenFieldMenuForRepresentedObject(cc, team);
    ASSERT_TRUE(menu);
    // The address rows begin at index 2 of the menu, so row 0 is item 2. Each row's view contains
    // a button, which is pressed as the user would press it.
    const auto toggle = [&](long row) {
        auto view = menu->itemAtIndex(2 + row)->view();
        for (const auto& sub : view->subviews()) {
            if (auto box = std::dynamic_pointer_cast<kit::Button>(sub)) box->performClick(nullptr);
        }
    };
    // The rows are Carol, Bob's first address and Bob's second. Switching rows 0 and 2 unticks
    // Carol and ticks the second address, which turns carol, bob, dave into bob, bob at work,
    // dave.
    toggle(0);
    toggle(2);
    EXPECT_EQ(controller->ccEmails(), (Strings{"bob@example.com", "bob@work.example", "dave@example.com"}));

    // A person with three addresses in To: only the ticked one is sent to.
    auto ann = VNTContactRecipient::recipientWithName(
        "Ann", "ann@example.com", {},
        VNTContactRecipient::Recipients{VNTContactRecipient::recipientWithName("Ann", "ann@home.example"),
                                        VNTContactRecipient::recipientWithName("Ann", "ann@old.example")});
    VNTMessageTokenFieldProtocol::setRecipients(*to, {ann});
    subject->userSetText("Quarterly");
    controller->attachFileURLs({makeFile("report.pdf")});
    settle();
    ASSERT_TRUE(sendButton->isEnabled());
    controller->send();
    settle();
    auto task = controller->operation();
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());
    const auto sends = server().requests(Endpoint::MessageSend);
    ASSERT_EQ(sends.size(), 1u);
    const auto sent = nlohmann::json::parse(sends[0].body)["message"];
    // Ann's two further addresses were never ticked, so the request carries her first one alone.
    // The cc list below shows that the choices made in the menu reach the server too.
    EXPECT_EQ(sent["recipients"], nlohmann::json({"ann@example.com"}));
    EXPECT_EQ(sent["cc"], nlohmann::json({"bob@example.com", "bob@work.example", "dave@example.com"}));

    // A token field can hold objects of other kinds, and these are skipped without an error.
    cc->setObjectValue({kit::make<kit::Object>()});
    EXPECT_TRUE(controller->ccEmails().empty()) << "a token that is no recipient yields no address";
}

TEST_F(ComposeControllerTest, ATokenFieldSelectsItsLastSelectedTokenWhenFocusedAgain) {
    VNTMessageTokenFieldProtocol::setRecipients(*to, VNTContactRecipient::contactRecipientsWithEmails(
                                                         {"bob@example.com", "carol@example.com", "dave@example.com"}));
    // Records index 1, which must outlast the loss of focus below.
    to->selectTokenAtIndex(1);
    EXPECT_EQ(to->selectedTokenIndex(), 1u);
    window->makeFirstResponder(subject);
    to->selectText();
    ASSERT_EQ(window->firstResponder(), std::static_pointer_cast<kit::Responder>(to));
    // While a text field has the focus, its text is edited in a separate text view. The selection
    // has to be read from there and not from the field.
    auto editor = VantoraUtils::textView(to);
    ASSERT_TRUE(editor);
    // The tokens are joined by a comma and a space. The first address with that separator takes 17
    // characters, so the second token starts at 17, and it is 17 characters long itself.
    const kit::Range second{std::string("bob@example.com, ").size(), std::string("carol@example.com").size()};
    EXPECT_EQ(editor->selectedRange(), second);
    ASSERT_TRUE(editor->lastScrolledRange());
    EXPECT_EQ(*editor->lastScrolledRange(), second);

    // With fewer tokens than the recorded index, the field is focused with all its text.
    window->makeFirstResponder(subject);
    // The recorded index 1 now points past the end of the tokens, and focusing the field must cope
    // with that.
    to->setObjectValue({});
    to->selectText();
    EXPECT_EQ(window->firstResponder(), std::static_pointer_cast<kit::Responder>(to));
}

// Adds a contact picker for the To field. It is set on the compose controller as well, so a pick
// goes through the same evaluation of Send as typed input.
class ContactPickerTest : public ComposeControllerTest {
protected:
    // Runs the window's set-up first, because the picker is attached to the controller made there.
    void SetUp() override {
        ComposeControllerTest::SetUp();
        picker->setTokenField(to);
        picker->setPickerPopover(book);
        controller->setToPicketController(picker);
    }
    // Makes a contact with its addresses in the given order, which decides the one ticked by
    // default. An empty list gives a contact that nobody can write to.
    kit::Ref<kit::Contact> person(const std::string& given, const std::vector<std::string>& emails) {
        auto contact = kit::make<kit::Contact>(given);
        contact->setGivenName(given);
        std::vector<kit::LabeledValue> values;
        for (const auto& email : emails) values.push_back(kit::LabeledValue{"", email});
        contact->setEmailAddresses(values);
        return contact;
    }

    kit::Ref<VNTContactPickerController> picker = kit::make<VNTContactPickerController>();
    kit::Ref<kit::ContactPicker> book = kit::make<kit::ContactPicker>();
};

TEST_F(ContactPickerTest, TheBookOpensUnderTheSenderView) {
    // Four different numbers, so a rectangle with swapped or derived values would not pass.
    auto button = kit::make<kit::Button>(kit::Rect{10, 20, 30, 40});
    window->contentView()->addSubview(button);
    ASSERT_TRUE(picker->performAction("showAddressBook:", button));
    EXPECT_TRUE(book->isShown());
    EXPECT_EQ(book->positioningRect(), (kit::Rect{10, 20, 30, 40}));
    // The rectangle is the button's frame, which is measured in the view that contains the button,
    // so that view and not the button itself goes with it.
    EXPECT_EQ(book->positioningView(), window->contentView());
    EXPECT_EQ(book->preferredEdge(), 1u);

    // Without a sender there is nothing to point at, so both the rectangle and the view are reset
    // and the ones of the earlier call do not stay.
    picker->showAddressBook(nullptr);
    EXPECT_EQ(book->positioningRect(), kit::Rect{});
    EXPECT_FALSE(book->positioningView());
}

TEST_F(ContactPickerTest, PicksBecomeTokensWithinTheFieldsLimit) {
    subject->userSetText("Quarterly");
    auto options = kit::make<vnt::testing::TestOptions>();
    // A private message needs no file, and the subject is set, so Send now waits for a recipient
    // alone.
    options->isPrivate = true;
    controller->setOptions(options);
    ASSERT_FALSE(sendButton->isEnabled());

    // Picking the whole person makes the first address the token's own and puts the second below
    // it, where it can be ticked later.
    book->userSelectContact(person("Bob", {"bob@example.com", "bob@work.example"}));
    ASSERT_EQ(to->objectValue().size(), 1u) << "a person is one token, whatever the number of addresses";
    auto bob = std::dynamic_pointer_cast<VNTContactRecipient>(to->objectValue().front());
    ASSERT_TRUE(bob && bob->subRecipients());
    ASSERT_EQ(bob->subRecipients()->size(), 1u);
    EXPECT_EQ(bob->subRecipients()->front()->email(), "bob@work.example") << "the further address stays offered";
    // Only the first address is ticked by default, and only ticked addresses receive the message.
    EXPECT_EQ(controller->toEmails(), (Strings{"bob@example.com"}));
    EXPECT_FALSE(book->isShown());
    EXPECT_TRUE(sendButton->isEnabled()) << "a picked recipient re-evaluates Send";
    EXPECT_EQ(window->firstResponder(), std::static_pointer_cast<kit::Responder>(to)) << "the new token is selected";

    // Here one address is picked and not the person. It is the second of the two, so a picker that
    // just took the first would be found out.
    book->userSelectContactProperty(
        {person("Carol", {"carol@example.com", "carol@work.example"}), "emailAddresses", "work", "carol@work.example"});
    ASSERT_EQ(to->objectValue().size(), 2u);
    auto carol = std::dynamic_pointer_cast<VNTContactRecipient>(to->objectValue().back());
    ASSERT_TRUE(carol);
    EXPECT_EQ(carol->email(), "carol@work.example") << "the picked address is the token's own";

    // The field holds two tokens, Bob and Carol, so a limit of two makes it full and the next pick
    // must not get in.
    tokenizer->setMaxTokenNumber(2);
    book->userSelectContact(person("Dave", {"dave@example.com"}));
    EXPECT_EQ(to->objectValue().size(), 2u) << "a full field takes no more";
    book->userSelectContact(person("Nobody", {}));
    EXPECT_EQ(to->objectValue().size(), 2u);
}

}  // namespace
