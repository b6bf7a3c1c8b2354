/*
 * Builds whole compose windows, one for messages and one for file requests, from scenes registered
 * in a storyboard, and checks how their parts are connected. show() instantiates a controller and
 * puts it into a real window, which loads its view and gives sheets something to attach to. The
 * message test follows the outlets from the window's controller to its lists, option panels and
 * buttons. The file request test presses Send with nothing filled in and answers the sheet that
 * appears. A compose window starts loading the account's uploads, so the tear-down waits for that
 * work to end.
 */
#include <gtest/gtest.h>

#include "../../Utilities/ui/InterfaceTestSupport.h"
#include "ComposeTestSupport.h"
#include "Desktop/Compose/VNTAttachmentsListOSX.h"
#include "Desktop/Compose/VNTFileRequestComposeControllerOSX.h"
#include "Desktop/Compose/VNTFileRequestComposeOptionsController.h"
#include "Desktop/Compose/VNTMessageComposeControllerOSX.h"
#include "Desktop/Compose/VNTMessageOptionsControllerOSX.h"
#include "Utilities/ui/VNTErrorButton.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"

namespace {

// The compose scenes registered in a storyboard, and a window to show one in.
class ComposeScenesTest : public vnt::testing::ManualClockTest {
protected:
    static constexpr const char* kBundle = "ComposeScenesTests";
    static constexpr const char* kStoryboard = "Compose";

    void SetUp() override {
        ManualClockTest::SetUp();
        // The returned bundle is not needed here. The call matters for its effect: it loads the
        // bundle and registers the recents storyboard before a compose scene is built.
        vnt::testing::targetBundleOSX();
        // Both forms go into the same storyboard, so the single unregister call in TearDown
        // removes them together.
        VNTMessageComposeControllerOSX::registerScenes(kBundle, kStoryboard);
        VNTFileRequestComposeControllerOSX::registerScenes(kBundle, kStoryboard);
    }
    void TearDown() override {
        kit::Storyboard::unregisterStoryboard(kBundle, kStoryboard);
        // Waits while the base fixture is still set up; its tear-down comes last.
        vnt::testing::settleSharedAttachments();
        ManualClockTest::TearDown();
    }
    // Null means that the storyboard is unregistered or the controller is not a T; in that case
    // the window is left untouched.
    template <class T>
    kit::Ref<T> show(const char* identifier) {
        auto board = kit::Storyboard::storyboardWithName(kStoryboard, kBundle);
        auto controller = board ? std::dynamic_pointer_cast<T>(board->instantiateControllerWithIdentifier(identifier))
                                : nullptr;
        if (controller) {
            window->setContentViewController(controller);
            window->makeKeyAndOrderFront();
        }
        return controller;
    }

    kit::Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 760, 560});
};

TEST_F(ComposeScenesTest, TheMessageComposeSceneConnectsItsListsPanelsAndComposer) {
    auto compose = show<VNTMessageComposeControllerOSX>(VNTMessageComposeControllerOSX::kSceneIdentifier);
    ASSERT_TRUE(compose);
    ASSERT_TRUE(compose->messageCompose());
    // The general composer outlet and the message-specific one must lead to the same object, or
    // the window and its message logic would work on different composers.
    EXPECT_EQ(compose->composer(), compose->messageCompose());

    ASSERT_TRUE(compose->attachments());
    auto list = std::dynamic_pointer_cast<VNTAttachmentsListOSX>(compose->attachmentsRemoteList());
    ASSERT_TRUE(list);
    EXPECT_TRUE(std::dynamic_pointer_cast<VNTTableView>(list->tableView())->deleteKeyPressed())
        << "the Delete key is wired once the scene awoke the list";

    // The two optionsController() calls reach different objects: the window's controller gives the
    // panel that is drawn, the message composer gives the message options that hold the rules. The
    // checks below tie them together in both directions.
    auto panel = std::dynamic_pointer_cast<VNTMessageComposeOptionsControllerOSX>(compose->optionsController());
    ASSERT_TRUE(panel);
    auto options = std::dynamic_pointer_cast<VNTMessageOptionsControllerOSX>(compose->messageCompose()->optionsController());
    ASSERT_TRUE(options);
    EXPECT_EQ(options->composeOSX(), panel);
    EXPECT_EQ(panel->composer(), options) << "the message options answer the panel's questions";
    ASSERT_TRUE(compose->optionsSeparatorConstraint());
    // The constraint is an outlet of the compose controller, but its second item lies inside the
    // embedded panel, so the link can only be made once both exist.
    EXPECT_EQ(compose->optionsSeparatorConstraint()->secondItem(), panel->separatorLine());

    ASSERT_TRUE(compose->recentAttachments());
    EXPECT_EQ(compose->recents(), compose->recentAttachments()->viewController());
    for (const auto& plus : {compose->recipientsPlusButton(), compose->ccsPlusButton(), compose->bccsPlusButton()}) {
        ASSERT_TRUE(plus);
        // A superview shows that the button was really placed in a view and is not just a
        // connected outlet.
        EXPECT_TRUE(plus->superview());
    }
    EXPECT_FALSE(compose->sendButton()->isEnabled()) << "a new window cannot send";
}

TEST_F(ComposeScenesTest, TheFileRequestSceneAsksForTheMissingFieldsInItsSheet) {
    auto compose = show<VNTFileRequestComposeControllerOSX>(VNTFileRequestComposeControllerOSX::kSceneIdentifier);
    ASSERT_TRUE(compose);
    ASSERT_TRUE(compose->fileRequestCompose());
    auto options = std::dynamic_pointer_cast<VNTFileRequestComposeOptionsController>(compose->optionsController());
    ASSERT_TRUE(options);
    // Unlike a message window, a file request keeps Send enabled while fields are empty and names
    // what is missing once it is pressed.
    EXPECT_TRUE(compose->sendButton()->isEnabled());
    // The account's rights arrive; a file request may change its expiry and copy to myself.
    options->apiClientInfoChanged(nlohmann::json::object());
    // The caution signs of the options a file request does not have say why when pressed or
    // pointed at.
    int shown = 0;
    // Hidden signs are skipped, so the count after the loop is needed: without it the test would
    // pass with no sign visible. Of the four, exactly two must show.
    for (const auto& sign : {options->expirationErrorButton(), options->expiresAfterErrorButton(),
                             options->privateErrorButton(), options->bccMyselfErrorButton()}) {
        ASSERT_TRUE(sign);
        if (!sign->isHidden()) {
            ++shown;
            EXPECT_TRUE(sign->presentingError());
            EXPECT_NE(sign->toolTip(), "");
        }
    }
    EXPECT_EQ(shown, 2);

    compose->sendButton()->performClick(nullptr);
    // The size is asserted because the next line indexes the first element.
    ASSERT_EQ(compose->presentedViewControllers().size(), 1u);
    auto sheet = std::dynamic_pointer_cast<VNTFileRequestUnfilledControllerOSX>(compose->presentedViewControllers()[0]);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(window->attachedSheet());
    EXPECT_EQ(sheet->titleLabel()->stringValue(), "Please fill the next fields:");
    // Choosing a field in the sheet also closes it, so the window has no attached sheet
    // afterwards.
    sheet->recipientsButton()->performClick(nullptr);
    EXPECT_FALSE(window->attachedSheet());
}

}  // namespace
