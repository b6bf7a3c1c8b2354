/*
 * Tests the desktop message options together with the compose options panel embedded in them. One
 * fixture wires the controls by hand and runs the segue itself, the other builds the controllers
 * from a registered storyboard, where loading the options' view brings the panel in. Embedding
 * hands the panel's authorization controls over to the options. After that, rights arrive as a
 * JSON client info posted by announceClientInfo, and the tests read back the switches, the pop-up,
 * the numeric level and the sentence in the value label. Embedding comes before the announcement,
 * so that the options already hold the controls the new rights are applied to.
 */
#include <gtest/gtest.h>

#include "../../Utilities/ui/InterfaceTestSupport.h"
#include "ComposeTestSupport.h"
#include "Desktop/Compose/VNTComposeOptionsAppearingSegue.h"
#include "Desktop/Compose/VNTMessageComposeOptionsControllerOSX.h"
#include "Desktop/Compose/VNTMessageOptionsControllerOSX.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"
#include "appkit/PopUpButton.h"
#include "appkit/Storyboard.h"
#include "appkit/TextField.h"

using Strings = std::vector<std::string>;

namespace {

// The box is built without a target, so a test that needs its action sets the state first and then
// calls the action by name on the controller.
kit::Ref<kit::Button> checkbox() { return kit::Button::checkboxWithTitle("", nullptr, ""); }

// An account that may change the level and use every level, by default level 3.
const nlohmann::json kAllLevels = {
    {"message_can_change_authorization", true},
    {"message_can_use_anyone", true},
    {"message_can_use_anyone_with_auth", true},
    {"message_can_use_specified_recipients_and_local", true},
    {"message_can_use_specified_recipients", true},
    {"message_can_use_specified_recipients_and_domains", true},
    {"message_default_authorization", 3},
};

// The desktop message options with its compose options panel, which draws the
// authorization controls; the panel's switches and views are kept here, since the
// controllers hold their outlets weakly.
class MessageOptionsOSXTest : public vnt::testing::ManualClockTest {
protected:
    // The panel's outlets are filled before any segue runs, because embedding copies the
    // authorization switch, drop-down and error button from the panel to the options. An outlet
    // set on the panel after embedding would not be covered by that hand-over.
    void SetUp() override {
        ManualClockTest::SetUp();
        dropDown->setPopUpButton(popUp);
        panel->setAuthSwitch(authSwitch);
        panel->setAuthDropDown(dropDown);
        panel->setAuthErrorButton(authError);
        panel->setPrivateSwitch(privateSwitch);
        panel->setExpiresAfterSwitch(limitSwitch);
        panel->setLimitsView(limitsView);
        panel->setSeparatorLine(separator);
        // The label is an outlet of the options, not of the panel, so it takes no part in the
        // hand-over and is set directly.
        options->setAuthValueLabel(valueLabel);
    }
    // Embeds the panel into the options as the interface's segue does.
    void embedPanel() {
        // The options' view is loaded first, so that the segue has a loaded view to put the panel
        // into.
        options->loadViewIfNeeded();
        options->performSegue(kit::make<VNTComposeOptionsAppearingSegue>("options", options, panel), nullptr);
    }

    kit::Ref<VNTMessageOptionsControllerOSX> options = kit::make<VNTMessageOptionsControllerOSX>();
    kit::Ref<VNTMessageComposeOptionsControllerOSX> panel = kit::make<VNTMessageComposeOptionsControllerOSX>();
    kit::Ref<kit::Button> authSwitch = checkbox();
    kit::Ref<VNTDropDown> dropDown = kit::make<VNTDropDown>();
    kit::Ref<kit::PopUpButton> popUp = kit::make<kit::PopUpButton>();
    kit::Ref<VNTErrorButton> authError = kit::make<VNTErrorButton>();
    kit::Ref<kit::Button> privateSwitch = checkbox();
    kit::Ref<kit::Button> limitSwitch = checkbox();
    kit::Ref<kit::View> limitsView = kit::make<kit::View>();
    kit::Ref<kit::View> separator = kit::make<kit::View>();
    kit::Ref<kit::TextField> valueLabel = kit::TextField::labelWithString("");
};

TEST_F(MessageOptionsOSXTest, TheSegueHandsThePanelsAuthorizationControlsToTheMessageOptions) {
    embedPanel();
    EXPECT_EQ(options->composeOSX(), panel);
    EXPECT_EQ(options->compose(), panel);
    EXPECT_EQ(options->authSwitch(), authSwitch);
    EXPECT_EQ(options->authDropDown(), dropDown);
    EXPECT_EQ(options->authErrorButton(), authError);

    // From then on the message options set the panel's controls up from the client info.
    vnt::testing::announceClientInfo(kAllLevels);
    // The default level 3 is above 0, so the switch starts on. Level 0 is what the options report
    // while the switch is off.
    EXPECT_TRUE(VantoraUtils::isOn(authSwitch));
    EXPECT_TRUE(authSwitch->isEnabled());
    // Five levels are granted but only four are listed. The missing one, "Anyone can download", is
    // expressed by turning the switch off, not by a pop-up item.
    EXPECT_EQ(popUp->itemTitles(),
              (Strings{"Anyone with access to the randomized link can download",
                       "Only Specified Recipients and Local Users can download",
                       "Only Specified Recipients can download",
                       "Only Specified recipients and Recipient Domains can download"}));
    // With the four items listed, the level is the item's index plus one: level 3 is index 2,
    // "Only Specified Recipients can download".
    EXPECT_EQ(options->fileDownloadAuthorization(), 3u);
    EXPECT_TRUE(authError->isHidden());
}

TEST_F(MessageOptionsOSXTest, AnOptionsPanelOfAnotherKindIsEmbeddedButNotKeptAsTheDesktopPanel) {
    auto plain = kit::make<VNTComposeOptionsController>();
    options->loadViewIfNeeded();
    // A plain storyboard segue with the base panel class takes the place of the appearing segue,
    // so the panel handed over is not a VNTMessageComposeOptionsControllerOSX.
    options->performSegue(kit::make<kit::StoryboardSegue>("options", options, plain), nullptr);
    EXPECT_EQ(options->compose(), plain);
    // Code that uses composeOSX() must cope with null even when compose() is set, as here.
    EXPECT_FALSE(options->composeOSX());
}

TEST_F(MessageOptionsOSXTest, TheAuthenticationSwitchEnablesTheLevelPopUpExactlyWhileItIsOn) {
    embedPanel();
    vnt::testing::announceClientInfo(kAllLevels);
    struct Case {
        bool on;
        bool popUpEnabled;
        const char* label;
    };
    // The third case repeats the first after the switch has been on, so it shows that turning it
    // off again undoes the enabled pop-up, the label and the level.
    const Case cases[] = {
        {false, false, "Anyone can download"},
        {true, true, "Only Specified Recipients can download"},
        {false, false, "Anyone can download"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Setting the state and sending the action are two steps here; the scene test below does
        // both at once with performClick.
        VantoraUtils::setOn(authSwitch, c.on);
        ASSERT_TRUE(options->performAction("authButtonAction:", authSwitch));
        EXPECT_EQ(popUp->isEnabled(), c.popUpEnabled);
        EXPECT_EQ(valueLabel->stringValue(), c.label);
        // Turning the switch on gives level 3 again, the account's default, as no other item was
        // chosen in between. Off gives 0 whatever the pop-up holds.
        EXPECT_EQ(options->fileDownloadAuthorization(), c.on ? 3u : 0u);
    }
}

TEST_F(MessageOptionsOSXTest, ShowingASentMessageHidesTheLimitsViewAndLocksTheSwitches) {
    embedPanel();
    vnt::testing::announceClientInfo(
        {{"message_can_change_private_message", true}, {"message_can_change_expires_after", true}});
    // The switch must be enabled at this point, or finding it disabled afterwards would say
    // nothing about prepareForShowingMessage.
    ASSERT_TRUE(privateSwitch->isEnabled());
    panel->prepareForShowingMessage();
    EXPECT_TRUE(limitsView->isHidden());
    EXPECT_FALSE(privateSwitch->isEnabled());
    EXPECT_FALSE(limitSwitch->isEnabled());
}

// The options scenes as the compose storyboards register them.
class OptionsScenesTest : public vnt::testing::ManualClockTest {
protected:
    // The bundle name is only a key for the storyboard registry. Each test source that registers a
    // "Compose" storyboard uses a key of its own, so their scenes do not mix within one test
    // program.
    static constexpr const char* kBundle = "ComposeOptionsSceneTests";
    static constexpr const char* kStoryboard = "Compose";

    void SetUp() override {
        ManualClockTest::SetUp();
        VNTMessageOptionsControllerOSX::registerScene(kBundle, kStoryboard);
    }
    // The registration is not tied to the fixture's lifetime, so it is taken back here and the
    // next test registers the scene afresh.
    void TearDown() override {
        kit::Storyboard::unregisterStoryboard(kBundle, kStoryboard);
        ManualClockTest::TearDown();
    }
    // Gives null both when the storyboard is not registered and when the scene's controller is of
    // another class than T, so callers assert the result before using it.
    template <class T>
    kit::Ref<T> instantiate(const char* identifier) {
        auto board = kit::Storyboard::storyboardWithName(kStoryboard, kBundle);
        return board ? std::dynamic_pointer_cast<T>(board->instantiateControllerWithIdentifier(identifier)) : nullptr;
    }
};

TEST_F(OptionsScenesTest, TheMessageOptionsSceneEmbedsTheDesktopPanelAndDrivesItsAuthorizationControls) {
    auto options = instantiate<VNTMessageOptionsControllerOSX>(VNTMessageOptionsControllerOSX::kSceneIdentifier);
    ASSERT_TRUE(options);
    // No segue is performed by the test: loading the view must be enough for the scene to embed
    // its panel.
    options->loadViewIfNeeded();
    auto panel = options->composeOSX();
    ASSERT_TRUE(panel);
    EXPECT_EQ(options->compose(), panel);
    EXPECT_TRUE(panel->view()->isDescendantOf(options->view()));
    // Asserted on its own first, since two unset outlets would also compare equal in the next
    // check.
    ASSERT_TRUE(panel->authSwitch());
    EXPECT_EQ(options->authSwitch(), panel->authSwitch());
    EXPECT_EQ(options->authDropDown(), panel->authDropDown());
    EXPECT_EQ(options->authErrorButton(), panel->authErrorButton());
    ASSERT_TRUE(panel->expirationDatePicker());
    EXPECT_TRUE(panel->expirationDatePicker()->picker()) << "the popover's picker is connected";
    EXPECT_TRUE(panel->separatorLine());
    EXPECT_TRUE(panel->limitsView());

    vnt::testing::announceClientInfo(kAllLevels);
    auto popUp = options->authDropDown()->popUpButton();
    // An assertion that ends the test, because index 3 below exists only with four items.
    ASSERT_EQ(popUp->numberOfItems(), 4);
    // Picks the last item the way a user would, so the choice reaches the options without a
    // separate action call. Index 3 gives level 3 + 1 = 4.
    popUp->userSelectItemAtIndex(3);
    EXPECT_EQ(options->fileDownloadAuthorization(), 4u);
    EXPECT_EQ(options->authValueLabel()->stringValue(), "Only Specified recipients and Recipient Domains can download");

    // The switch has been on since the default level arrived, so a single click turns it off and
    // the level falls from 4 to 0.
    panel->authSwitch()->performClick(nullptr);
    EXPECT_FALSE(popUp->isEnabled());
    EXPECT_EQ(options->fileDownloadAuthorization(), 0u);
    EXPECT_EQ(options->authValueLabel()->stringValue(), "Anyone can download");
}

TEST_F(OptionsScenesTest, TheDownloadsCaptionIsEnabledExactlyWithTheDownloadCountField) {
    auto options = instantiate<VNTMessageOptionsControllerOSX>(VNTMessageOptionsControllerOSX::kSceneIdentifier);
    ASSERT_TRUE(options);
    options->loadViewIfNeeded();
    auto panel = options->composeOSX();
    ASSERT_TRUE(panel);
    kit::Ref<kit::TextField> caption;
    // The caption has no accessor used here, so it is found by its text among the panel view's
    // direct subviews. Rewording it or nesting it deeper makes the assertion after the loop fail.
    for (const auto& view : panel->view()->subviews()) {
        if (auto label = std::dynamic_pointer_cast<kit::TextField>(view); label && label->stringValue() == "downloads") {
            caption = label;
        }
    }
    ASSERT_TRUE(caption);
    auto field = panel->expiresAfterTextField();
    ASSERT_TRUE(field);

    // The limit may be set: the count waits for the switch, and so does its caption.
    vnt::testing::announceClientInfo({{"message_can_change_expires_after", true}});
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(caption->isEnabled());
    // The right alone does not enable the field. The first click turns the limit on and enables
    // field and caption, the second turns it off and greys the caption again.
    panel->expiresAfterSwitch()->performClick(nullptr);
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(caption->isEnabled());
    panel->expiresAfterSwitch()->performClick(nullptr);
    EXPECT_FALSE(caption->isEnabled());

    // Locked: field and caption both greyed.
    vnt::testing::announceClientInfo({{"message_can_change_expires_after", false}});
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(caption->isEnabled());
}

}  // namespace
