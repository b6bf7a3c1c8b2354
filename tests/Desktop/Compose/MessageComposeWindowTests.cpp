/*
 * Tests the desktop message compose window together with its attachments list, recent-uploads
 * sheet, attach panel and options panel. The fixture wires a controller by hand, puts it into a
 * shown window and gives it a list of two files through a segue. The tests then perform actions
 * and segues as the interface would, and look at the window's sheet, the list's items and the
 * layout constraint. Some effects come after the triggering call has returned, so the tests drain
 * or pump the main loop before they check them.
 */
#include <gtest/gtest.h>

#include "../../Utilities/ui/InterfaceTestSupport.h"
#include "ComposeTestSupport.h"
#include "Common/API/Attachment/VNTAttachmentRemoveOperation.h"
#include "Desktop/Compose/VNTAttachmentsListOSX.h"
#include "Desktop/Compose/VNTMessageAttachmentsSegue.h"
#include "Desktop/Compose/VNTMessageComposeControllerOSX.h"
#include "Desktop/Compose/VNTMessageOptionsAppearingSegue.h"
#include "Desktop/Compose/VNTMessageOptionsControllerOSX.h"
#include "Desktop/Compose/VNTMessageRecentsViewCancelSegue.h"
#include "Desktop/Compose/VNTMessageRecentsViewDoneSegue.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "appkit/OpenPanel.h"
#include "appkit/Window.h"

using Strings = std::vector<std::string>;

namespace {

// The desktop compose window, recording the files it is asked to attach instead of
// uploading them.
class RecordingComposeController : public VNTMessageComposeControllerOSX {
public:
    // One call adds one entry that holds its whole batch, so a test can tell a single call with
    // two files from two calls with one file. The base class is not called, and the empty result
    // reports no new items.
    Items attachFileURLs(const std::vector<kit::URL>& urls) override {
        attachedURLs.push_back(urls);
        return {};
    }
    std::vector<std::vector<kit::URL>> attachedURLs;
};

// A message compose window as the interface file makes it, shown, with an attachments list
// of two files and the resource bundle of the recent-uploads window loaded.
class MessageComposeWindowTest : public vnt::testing::ManualClockTest {
protected:
    // The view loader and the outlets are set before the controller becomes the window's content,
    // so they are in place whenever the view gets loaded. The base class is set up first and torn
    // down last.
    void SetUp() override {
        ManualClockTest::SetUp();
        vnt::testing::targetBundleOSX();
        // The loader captures the fixture and reads its views when it runs, not when it is set, so
        // the fixture has to outlive the loading.
        controller->setViewLoader([this](kit::ViewController&) {
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 700, 500});
            // The compose fields take 500 of the 700 points of width, which leaves a strip of 200
            // beside them.
            auto fields = kit::make<kit::View>(kit::Rect{0, 0, 500, 500});
            // The element type is spelled out because these views are of four different classes,
            // from which a bare braced list could not deduce one type. The plus buttons below
            // share one class and need no such help.
            for (const auto& subview : std::vector<kit::Ref<kit::View>>{to, cc, bcc, subject, body, send}) {
                fields->addSubview(subview);
            }
            for (const auto& plus : {toPlus, ccPlus, bccPlus}) {
                fields->addSubview(plus);
            }
            view->addSubview(fields);
            controller->setMessageComposeView(fields);
            return view;
        });
        controller->setToTokenField(to);
        controller->setCcTokenField(cc);
        controller->setBccTokenField(bcc);
        controller->setSubjectTextField(subject);
        controller->setMessageTextView(body);
        controller->setSendButton(send);
        controller->setRecipientsPlusButton(toPlus);
        controller->setCcsPlusButton(ccPlus);
        controller->setBccsPlusButton(bccPlus);
        window->setContentViewController(controller);
        window->makeKeyAndOrderFront();

        // The list gets its table, remove operation and queue before awakeFromNib, and reaches the
        // compose controller through the segue before it has items. The two files therefore arrive
        // in a list that is already connected.
        list->setTableView(vnt::testing::makeAttachmentsTable());
        list->setRemoveOperation(kit::make<VNTAttachmentRemoveOperation>());
        list->setOperationQueue(queue);
        list->awakeFromNib();
        attachmentsList->setRemoteList(list);
        controller->performSegue(kit::make<VNTMessageAttachmentsSegue>("attachments", controller, attachmentsList),
                                 nullptr);
        // The ids are "1" for a.txt and "2" for b.txt; the tests of the picker's ticks refer to
        // the files by these ids.
        list->appendItems({a, b});
    }
    void TearDown() override {
        // A provider set by a test may hold references to locals of that test, which are gone by
        // now, so it is cleared before anything else runs.
        kit::SavePanel::setAnswerProvider(nullptr);
        vnt::testing::settleSharedAttachments();
        ManualClockTest::TearDown();
    }
    // Asks the controller anew at each call and gives null as long as there is no recent-uploads
    // window.
    kit::Ref<VNTRecentAttachmentsController> picker() const {
        return controller->recentAttachments() ? controller->recentAttachments()->viewController() : nullptr;
    }

    kit::Ref<RecordingComposeController> controller = kit::make<RecordingComposeController>();
    kit::Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 700, 500});
    kit::Ref<VNTMessageTokenField> to = kit::make<VNTMessageTokenField>();
    kit::Ref<VNTMessageTokenField> cc = kit::make<VNTMessageTokenField>();
    kit::Ref<VNTMessageTokenField> bcc = kit::make<VNTMessageTokenField>();
    kit::Ref<kit::TextField> subject = kit::make<kit::TextField>();
    kit::Ref<kit::TextView> body = kit::make<kit::TextView>();
    kit::Ref<kit::Button> send = kit::Button::buttonWithTitle("Send", nullptr, "send:");
    kit::Ref<kit::Button> toPlus = kit::Button::buttonWithTitle("+", nullptr, "showAddressBook:");
    kit::Ref<kit::Button> ccPlus = kit::Button::buttonWithTitle("+", nullptr, "showAddressBook:");
    kit::Ref<kit::Button> bccPlus = kit::Button::buttonWithTitle("+", nullptr, "showAddressBook:");
    kit::Ref<VNTAttachmentsListOSX> list = kit::make<VNTAttachmentsListOSX>();
    kit::Ref<VNTAttachmentsListController> attachmentsList = kit::make<VNTAttachmentsListController>();
    kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    kit::Ref<VNTAttachment> a = vnt::testing::serverAttachment("1", "a.txt");
    kit::Ref<VNTAttachment> b = vnt::testing::serverAttachment("2", "b.txt");
};

// The test performs no action of its own: what it checks has come about during SetUp.
TEST_F(MessageComposeWindowTest, LoadingMakesTheRecentUploadsWindowAndTakesItsPickerAsTheWindowsPicker) {
    auto recents = controller->recentAttachments();
    ASSERT_TRUE(recents);
    EXPECT_TRUE(recents->isWindowLoaded());
    ASSERT_TRUE(picker());
    EXPECT_EQ(controller->recents(), picker());
    // A default-made font supplies the expected point size, so the check holds whatever that
    // default is.
    EXPECT_EQ(body->font(), kit::Font::systemFontOfSize(kit::Font{}.pointSize));
    EXPECT_EQ(controller->attachments(), attachmentsList) << "the segue made the list the window's";
}

// Goes through the showing twice to prove that a cancelled change is forgotten. Erasing "1" leaves
// {"2"} in the picker, yet the second showing has to start from {"1", "2"} again, taken from the
// attachments.
TEST_F(MessageComposeWindowTest, TheSheetShowsTheAttachmentsTickedAndCancelLeavesThemAsTheyWere) {
    auto recents = controller->recentAttachments();
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(controller->performAction("showRecentAttachmentsPopover:", nullptr));
        EXPECT_EQ(controller->recentAttachments(), recents) << "one window for every showing";
        EXPECT_EQ(window->attachedSheet(), recents->window());
        EXPECT_EQ(*picker()->remoteList()->selectedAttachmentsIDs(), (std::set<std::string>{"1", "2"}));

        // The selection is reached through a pointer, so this changes the picker's own set, as
        // unticking a.txt would.
        picker()->remoteList()->selectedAttachmentsIDs()->erase("1");
        VNTStoryboardUnwindSegue::unwindSegueWithDestination<VNTMessageRecentsViewCancelSegue>(picker())->perform();
        // Anything the segue has put off runs here; without it, the unchanged list below could
        // just mean that the change had not arrived yet.
        vnt::testing::drainMainLoop();
        EXPECT_FALSE(window->attachedSheet());
        EXPECT_EQ(vnt::testing::itemNames(list), (Strings{"a.txt", "b.txt"}));
    }
}

// The picker lists both files and loses the tick of id "1", so the attachments have to go from
// a.txt and b.txt to b.txt alone.
TEST_F(MessageComposeWindowTest, DoneClosesTheSheetAndTheAttachmentsFollowThePicker) {
    picker()->remoteList()->appendItems({a, b});  // both are among the account's uploads
    controller->showRecentAttachmentsPopover(nullptr);
    picker()->remoteList()->selectedAttachmentsIDs()->erase("1");
    VNTStoryboardUnwindSegue::unwindSegueWithDestination<VNTMessageRecentsViewDoneSegue>(picker())->perform();
    // The sheet has to be gone as soon as the segue returns, while the list may follow later and
    // is therefore waited for.
    EXPECT_FALSE(window->attachedSheet());
    ASSERT_TRUE(vnt::testing::pumpUntil([&] { return vnt::testing::itemNames(list) == Strings{"b.txt"}; }));
}

TEST_F(MessageComposeWindowTest, TheAttachPanelAttachesTheChosenFilesAfterItClosesAndNothingOnCancel) {
    const std::vector<kit::URL> files{kit::URL::fileURLWithPath("/tmp/one.txt"),
                                      kit::URL::fileURLWithPath("/tmp/two.pdf")};
    struct Case {
        const char* name;
        kit::ModalResponse response;
        // One inner vector stands for one call of attachFileURLs: {} expects no call, {files} a
        // single call with both files.
        std::vector<std::vector<kit::URL>> attached;
    };
    const Case cases[] = {
        {"cancelled", kit::kModalResponseCancel, {}},
        {"attached", kit::kModalResponseOK, {files}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the controller, so the calls recorded for the case before are dropped.
        controller->attachedURLs.clear();
        kit::Ref<kit::SavePanel> shown;
        // Answers the panel in the user's place and keeps it for the checks below. The files are
        // handed over with the cancel response too, so the cancelled case passes only if the
        // response is respected.
        kit::SavePanel::setAnswerProvider([&](const kit::Ref<kit::SavePanel>& panel) {
            shown = panel;
            return kit::SavePanel::Answer{c.response, files};
        });
        ASSERT_TRUE(controller->performAction("addFiles:", nullptr));
        EXPECT_TRUE(controller->attachedURLs.empty()) << "not before the panel answered";
        vnt::testing::drainMainLoop();
        EXPECT_EQ(controller->attachedURLs, c.attached);

        // The provider receives the panel by its base class. The cast yields null for another kind
        // of panel and also when no panel was shown, so the assertion covers both.
        auto panel = std::dynamic_pointer_cast<kit::OpenPanel>(shown);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->canChooseFiles());
        EXPECT_FALSE(panel->canChooseDirectories());
        EXPECT_TRUE(panel->allowsMultipleSelection());
        EXPECT_EQ(panel->message(), "Select one or more files to send");
        EXPECT_EQ(panel->prompt(), "Attach");
        EXPECT_FALSE(window->attachedSheet());
    }
}

// The plus buttons are checked through their superview because they leave the view altogether,
// while the Send button and the limits are checked for being hidden.
TEST_F(MessageComposeWindowTest, ShowingASentMessageRemovesThePlusButtonsAndHidesTheLimits) {
    auto panel = kit::make<VNTMessageComposeOptionsControllerOSX>();
    auto limits = kit::make<kit::View>();
    panel->setLimitsView(limits);
    controller->performSegue(kit::make<kit::StoryboardSegue>("options", controller, panel), nullptr);
    ASSERT_EQ(controller->optionsController(), panel);

    controller->prepareForShowingMessage();
    for (const auto& plus : {toPlus, ccPlus, bccPlus}) {
        EXPECT_FALSE(plus->superview());
    }
    EXPECT_TRUE(send->isHidden());
    EXPECT_TRUE(limits->isHidden());
}

TEST_F(MessageComposeWindowTest, TheComposeViewEndsAtTheSeparatorOfTheOptionsShownNow) {
    // Nests the parts from the inside out: the panel with its separator goes into the options
    // first, and the options then go into the compose controller. The separator can thus already
    // be reached when the compose controller receives the options.
    auto showOptions = [&] {
        auto options = kit::make<VNTMessageOptionsControllerOSX>();
        auto panel = kit::make<VNTMessageComposeOptionsControllerOSX>();
        auto separator = kit::make<kit::View>();
        panel->setSeparatorLine(separator);
        options->performSegue(kit::make<kit::StoryboardSegue>("panel", options, panel), nullptr);
        controller->performSegue(kit::make<VNTMessageOptionsAppearingSegue>("options", controller, options), nullptr);
        // The options are returned along with the separator, so the test's locals keep both alive
        // to its end, whatever the controller itself holds on to.
        return std::make_pair(separator, options);
    };
    auto [firstSeparator, firstOptions] = showOptions();
    // Held here so that the replaced constraint can still be examined after the second showing.
    auto first = controller->optionsSeparatorConstraint();
    ASSERT_TRUE(first);
    // Read together, these checks say: trailing edge of the compose view = 1.0 * leading edge of
    // the separator + 0.0, so the two edges meet without a gap.
    EXPECT_EQ(first->firstItem(), controller->messageComposeView());
    EXPECT_EQ(first->firstAttribute(), kit::LayoutAttribute::Trailing);
    EXPECT_EQ(first->relation(), kit::LayoutRelation::Equal);
    EXPECT_EQ(first->secondItem(), firstSeparator);
    EXPECT_EQ(first->secondAttribute(), kit::LayoutAttribute::Leading);
    EXPECT_EQ(first->multiplier(), 1.0);
    EXPECT_EQ(first->constant(), 0.0);
    EXPECT_EQ(first->priority(), 750.0f);
    EXPECT_TRUE(first->isActive());

    auto [secondSeparator, secondOptions] = showOptions();
    EXPECT_EQ(controller->optionsSeparatorConstraint()->secondItem(), secondSeparator);
    EXPECT_TRUE(controller->optionsSeparatorConstraint()->isActive());
    EXPECT_FALSE(first->isActive()) << "the panel shown before has gone";
}

}  // namespace
