/*
 * Tests the file request form of the compose window and, apart from it, the options panel that
 * goes with it. The window fixture wires real controls to a controller and a composer by hand and
 * shows them, then the tests call send() with fields left empty. Instead of starting an operation,
 * the controller presents a sheet with a button for each missing field, and pressing one closes
 * the sheet and moves the focus. The panel tests need no window: they load the panel alone, once
 * with hand-made parts and once from its scene, and check that the date picker inside the popover
 * is reached as well.
 */
#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "../../Utilities/ui/InterfaceTestSupport.h"
#include "Common/API/FileRequest/VNTFileRequestOptionsController.h"
#include "Desktop/Compose/VNTFileRequestComposeControllerOSX.h"
#include "Desktop/Compose/VNTFileRequestComposeOptionsController.h"
#include "appkit/Popover.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"

namespace {

// The compose window in its file-request form, with its composer, shown.
class FileRequestComposeWindowTest : public vnt::testing::ManualClockTest {
protected:
    // Runs before the fixture's members are destroyed, so the controller and composer still exist
    // while the upload queue drains.
    void TearDown() override {
        vnt::testing::settleSharedAttachments();
        ManualClockTest::TearDown();
    }
    void SetUp() override {
        ManualClockTest::SetUp();
        // Takes the place of an interface file. The controls must sit in the window's view tree,
        // or the subject could not become first responder later on.
        controller->setViewLoader([this](kit::ViewController&) {
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 500, 400});
            for (const auto& subview : std::vector<kit::Ref<kit::View>>{to, subject, body, send}) {
                view->addSubview(subview);
            }
            return view;
        });
        controller->setToTokenField(to);
        controller->setSubjectTextField(subject);
        controller->setMessageTextView(body);
        controller->setSendButton(send);
        controller->setComposer(composer);
        // The same composer fills both the general and the file request outlet, and the next line
        // links it back to the controller, so each side can reach the other.
        controller->setFileRequestCompose(composer);
        composer->setCompose(controller);
        // Showing comes last, because the window loads the controller's view here and the outlets
        // have to be in place by then.
        window->setContentViewController(controller);
        window->makeKeyAndOrderFront();
    }
    // Null when nothing is presented, and also when the first presented controller is of another
    // class.
    kit::Ref<VNTFileRequestUnfilledControllerOSX> sheet() const {
        auto shown = controller->presentedViewControllers();
        return shown.empty() ? nullptr : std::dynamic_pointer_cast<VNTFileRequestUnfilledControllerOSX>(shown.front());
    }

    kit::Ref<VNTFileRequestComposeControllerOSX> controller = kit::make<VNTFileRequestComposeControllerOSX>();
    kit::Ref<VNTFileRequestController> composer = kit::make<VNTFileRequestController>();
    kit::Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 500, 400});
    kit::Ref<VNTMessageTokenField> to = kit::make<VNTMessageTokenField>();
    kit::Ref<kit::TextField> subject = kit::make<kit::TextField>();
    kit::Ref<kit::TextView> body = kit::make<kit::TextView>();
    kit::Ref<kit::Button> send = kit::Button::buttonWithTitle("Send", nullptr, "send:");
};

TEST_F(FileRequestComposeWindowTest, SendingWithoutRecipientAndSubjectShowsTheSheetOfTheMissingFields) {
    EXPECT_TRUE(send->isEnabled()) << "Send stays available for file requests";
    controller->send();
    EXPECT_FALSE(controller->operation()) << "nothing is sent";
    auto shown = sheet();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(window->attachedSheet());
    // Both recipient and subject are missing, so the title uses the plural "fields"; the next test
    // leaves one missing and expects "field".
    EXPECT_EQ(shown->titleLabel()->stringValue(), "Please fill the next fields:");
    EXPECT_FALSE(shown->recipientsButton()->isHidden());
    EXPECT_FALSE(shown->subjectButton()->isHidden());

    shown->subjectButton()->performClick(nullptr);
    EXPECT_FALSE(window->attachedSheet());
    // The window's attached sheet and the controller's list of presented controllers are separate
    // records, and closing must clear both.
    EXPECT_FALSE(sheet());
    // While a text field is being edited, AppKit makes the window's shared field editor the first
    // responder in its place, so either one counts as focus on the subject.
    EXPECT_TRUE(window->firstResponder() == subject || window->firstResponder() == window->fieldEditor(false, subject))
        << "the user is taken to the subject";
}

// Only the filled-in subject drops out of the sheet: its button is hidden while the recipients
// button stays.
TEST_F(FileRequestComposeWindowTest, WithASubjectOnlyTheRecipientIsAskedFor) {
    subject->setStringValue("Your files, please");
    controller->send();
    auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->titleLabel()->stringValue(), "Please fill the next field:");
    EXPECT_FALSE(shown->recipientsButton()->isHidden());
    EXPECT_TRUE(shown->subjectButton()->isHidden());
}

// A view controller that records that its view was loaded.
class PickerContent : public kit::ViewController {
public:
    void viewDidLoad() override { loaded = true; }
    bool loaded = false;
};

// The picker's view sits in the content controller of a popover, outside the panel's own view
// tree, so loading the panel does not load it by itself. The panel has to follow the chain from
// control to popover to content, and the flag shows that it did.
TEST(FileRequestComposeOptionsTest, LoadingThePanelLoadsTheDatePickersPopoverContent) {
    auto panel = kit::make<VNTFileRequestComposeOptionsController>();
    auto content = kit::make<PickerContent>();
    auto popover = kit::make<kit::Popover>();
    popover->setContentViewController(content);
    auto control = kit::make<VNTDatePickerControl>();
    control->setPopover(popover);
    panel->setExpirationDatePicker(control);

    panel->loadViewIfNeeded();
    EXPECT_TRUE(content->loaded);
    EXPECT_TRUE(content->isViewLoaded());

    // A panel whose picker has no popover loads all the same.
    auto bare = kit::make<VNTFileRequestComposeOptionsController>();
    // The control is there but its popover is null, so the panel must check for that before asking
    // for the content.
    bare->setExpirationDatePicker(kit::make<VNTDatePickerControl>());
    bare->loadViewIfNeeded();
    EXPECT_TRUE(bare->isViewLoaded());
}

TEST(FileRequestComposeOptionsTest, ThePanelSceneConnectsEveryOptionControlAndAnswersForFileRequests) {
    // There is no fixture here, so the test registers the scene itself, under a bundle key that no
    // other test in these sources uses.
    VNTFileRequestComposeOptionsController::registerScene("FileRequestOptionsSceneTests", "Compose");
    auto board = kit::Storyboard::storyboardWithName("Compose", "FileRequestOptionsSceneTests");
    ASSERT_TRUE(board);
    auto panel = std::dynamic_pointer_cast<VNTFileRequestComposeOptionsController>(
        board->instantiateControllerWithIdentifier(VNTFileRequestComposeOptionsController::kSceneIdentifier));
    ASSERT_TRUE(panel);
    panel->loadViewIfNeeded();
    EXPECT_TRUE(panel->expirationButton());
    ASSERT_TRUE(panel->expirationDatePicker());
    // The picker belongs to the popover's content, so finding it connected shows that loading the
    // panel loaded that content too.
    EXPECT_TRUE(panel->expirationDatePicker()->picker());
    EXPECT_TRUE(panel->expiresAfterTextField());
    EXPECT_TRUE(panel->privateSwitch());
    EXPECT_TRUE(panel->bccMyselfSwitch());
    EXPECT_TRUE(panel->bccMyselfErrorButton());
    // The test sets no composer, so the scene must supply one, and it has to be of the file
    // request kind for the panel to get that form's answers.
    EXPECT_TRUE(std::dynamic_pointer_cast<VNTFileRequestOptionsController>(panel->composer()));
    kit::Storyboard::unregisterStoryboard("FileRequestOptionsSceneTests", "Compose");
}

}  // namespace
