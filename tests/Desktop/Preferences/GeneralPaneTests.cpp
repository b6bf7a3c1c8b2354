/*
 * Clicks the boxes of the General pane in a real preferences window and checks what follows in the
 * shared preferences, in the saved file and in the pane's relaunch flag. A test sets the shared
 * preferences first and then opens the window, because the boxes are expected to show what was
 * stored at that moment. Effects come at two times: availability reaches the file at the click,
 * while the other boxes change memory and leave the file for the closing of the window. The last
 * test calls the relaunch rule directly, without a window or a temporary home.
 */
#include <cstdint>
#include <filesystem>
#include <string>

#include "Desktop/App/VNTAppDelegate.h"
#include "Desktop/Preferences/VNTPreferencesGeneralViewController.h"
#include "PreferencesTestSupport.h"

namespace {

using vnt::testing::PreferencesWindowTest;
// Availability is a set of bits, so both places together are kMenuBar | kDock and each box stands
// for one bit.
constexpr std::uint64_t kMenuBar = VNTPreferences::kAvailabilityMenuBar;
constexpr std::uint64_t kDock = VNTPreferences::kAvailabilityDock;

bool ticked(const kit::Ref<kit::Button>& box) { return box->state() == kit::kControlStateValueOn; }

// Counts the change notices of relaunchRequired.
class RelaunchObserver : public kit::Object {
public:
    // The key is compared because one observer can be registered for several keys; notices for
    // other keys are not counted.
    void observeValueForKeyPath(const std::string& key, kit::Object*, const kit::KeyValueChange&, void*) override {
        if (key == "relaunchRequired") {
            ++notices;
        }
    }
    int notices = 0;
};

// Keeps the window controller beside the pane so that a test can close the window itself.
// openGeneral replaces window_ on each call, so a test that loops over cases closes the old window
// before it opens the next.
class GeneralPaneTest : public PreferencesWindowTest {
protected:
    // The General pane of a window opened on the stored preferences.
    kit::Ref<VNTPreferencesGeneralViewController> openGeneral() {
        window_ = openWindow();
        return showPane<VNTPreferencesGeneralViewController>(window_, "General");
    }
    kit::Ref<VNTPreferencesWindowController> window_;
};

TEST_F(GeneralPaneTest, BoxesShowTheStoredPreferences) {
    struct Case {
        bool launchAtLogin;
        bool notifications;
        std::uint64_t availability;
    };
    // The three cases cover both bits, the menu bar alone and the Dock alone, and each box is seen
    // both ticked and unticked.
    for (const Case& c :
         {Case{false, true, kMenuBar | kDock}, Case{true, false, kMenuBar}, Case{false, false, kDock}}) {
        // The availability differs in each case, so it is enough to tell which one failed.
        SCOPED_TRACE(c.availability);
        auto preferences = VNTPreferences::shared();
        preferences->setLaunchAtLogin(c.launchAtLogin);
        preferences->setShowNotifications(c.notifications);
        preferences->setAvailability(c.availability);
        auto general = openGeneral();
        ASSERT_TRUE(general);
        EXPECT_EQ(ticked(general->launchAtLoginButton()), c.launchAtLogin);
        EXPECT_EQ(ticked(general->showNotificationsButton()), c.notifications);
        EXPECT_EQ(ticked(general->showInDockButton()), (c.availability & kDock) != 0);
        EXPECT_EQ(ticked(general->showInMenuBarButton()), (c.availability & kMenuBar) != 0);
        // Showing stored values is not a change: even the case without the Dock must open with no
        // relaunch asked for.
        EXPECT_FALSE(general->relaunchRequired());
        EXPECT_TRUE(general->relaunchButton()->isHidden());
        window_->close();
    }
}

TEST_F(GeneralPaneTest, LaunchAtLoginBoxWritesAndRemovesTheAutostartEntry) {
    auto general = openGeneral();
    ASSERT_TRUE(general);
    // The path comes from the login item itself, so the test looks at the same file that the box
    // writes and removes.
    const auto entry = VNTPreferences::helperLoginItem().entryPath();
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(entry.parent_path(), home_.configHome() / "autostart");
    // The entry must be missing at the start, or its presence after the first click would prove
    // nothing.
    ASSERT_FALSE(std::filesystem::exists(entry));

    // The click acts on the system at once by writing the entry, while the preference changes in
    // memory only. The second click must undo both.
    general->launchAtLoginButton()->performClick(nullptr);
    EXPECT_TRUE(VNTPreferences::shared()->launchAtLogin());
    EXPECT_TRUE(std::filesystem::exists(entry));
    EXPECT_FALSE(preferencesFileExists());  // the value itself is saved when the window closes

    general->launchAtLoginButton()->performClick(nullptr);
    EXPECT_FALSE(VNTPreferences::shared()->launchAtLogin());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(GeneralPaneTest, NotificationsBoxChangesThePreferenceInMemory) {
    auto general = openGeneral();
    ASSERT_TRUE(general);
    // In a fresh home notifications start on, so the first click turns them off and the second
    // turns them on again.
    general->showNotificationsButton()->performClick(nullptr);
    EXPECT_FALSE(VNTPreferences::shared()->showNotifications());
    general->showNotificationsButton()->performClick(nullptr);
    EXPECT_TRUE(VNTPreferences::shared()->showNotifications());
    EXPECT_FALSE(preferencesFileExists());
}

// Each click on the Dock or menu-bar box, from a stored availability: what is stored and
// saved at once, how the boxes end up, and whether a relaunch is asked for.
TEST_F(GeneralPaneTest, DockAndMenuBarBoxesNeverLeaveNeither) {
    enum class Box { Dock, MenuBar };
    struct Case {
        const char* name;
        std::uint64_t stored;
        Box clicked;
        std::uint64_t expected;
        bool relaunch;
    };
    // When the last remaining place is unticked, the other one is turned on in its stead.
    // Unticking the menu bar with the Dock off goes from kMenuBar to kDock: the Dock bit changes
    // too, so a relaunch is asked for, although the same click with both bits set needs none.
    const Case cases[] = {
        {"untick Dock", kMenuBar | kDock, Box::Dock, kMenuBar, true},
        {"untick menu bar", kMenuBar | kDock, Box::MenuBar, kDock, false},
        {"tick Dock", kMenuBar, Box::Dock, kMenuBar | kDock, true},
        {"tick menu bar", kDock, Box::MenuBar, kMenuBar | kDock, false},
        {"untick Dock, menu bar off", kDock, Box::Dock, kMenuBar, true},
        {"untick menu bar, Dock off", kMenuBar, Box::MenuBar, kDock, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VNTPreferences::shared()->setAvailability(c.stored);
        auto general = openGeneral();
        ASSERT_TRUE(general);
        // The box is chosen after the pane is open, since every case has a new window with its own
        // buttons.
        auto box = c.clicked == Box::Dock ? general->showInDockButton() : general->showInMenuBarButton();
        box->performClick(nullptr);

        EXPECT_EQ(VNTPreferences::shared()->availability(), c.expected);
        // Read through a second VNTPreferences loaded from the file, so a value held only in the
        // shared object would not pass.
        EXPECT_EQ(savedPreferences()->availability(), c.expected);  // saved at once
        // Both boxes are checked, not just the clicked one, because a click can tick the other box
        // as well.
        EXPECT_EQ(ticked(general->showInDockButton()), (c.expected & kDock) != 0);
        EXPECT_EQ(ticked(general->showInMenuBarButton()), (c.expected & kMenuBar) != 0);
        EXPECT_EQ(general->relaunchRequired(), c.relaunch);
        EXPECT_EQ(general->relaunchButton()->isHidden(), !c.relaunch);
        window_->close();
    }
}

TEST_F(GeneralPaneTest, RelaunchFlagIsObservableAndStaysForThePanesLife) {
    auto general = openGeneral();
    ASSERT_TRUE(general);
    auto observer = kit::make<RelaunchObserver>();
    // Registered after the pane is open and before the first click, so the count starts from zero
    // with the flag still false.
    general->addObserver(observer, "relaunchRequired");

    general->showInDockButton()->performClick(nullptr);  // Dock off
    EXPECT_TRUE(general->relaunchRequired());
    EXPECT_EQ(observer->notices, 1);
    // The Dock is back where it began, yet the flag stays true. As it does not change, no second
    // notice is sent and the count remains 1.
    general->showInDockButton()->performClick(nullptr);  // Dock back on
    EXPECT_EQ(VNTPreferences::shared()->availability(), kMenuBar | kDock);
    EXPECT_TRUE(general->relaunchRequired());
    EXPECT_EQ(observer->notices, 1);
    general->removeObserver(observer.get(), "relaunchRequired");
}

// The host's relaunch: counts the requests instead of starting a process.
class RelaunchingDelegate : public VNTAppDelegate {
public:
    kit::Ref<kit::Error> relaunch() override {
        ++relaunches;
        // A null error tells the caller that the relaunch succeeded.
        return nullptr;
    }
    int relaunches = 0;
};

TEST_F(GeneralPaneTest, RelaunchButtonTakesTheApplicationDelegatesRelaunch) {
    // The same path as verbose logging's Restart, so the host hands over to the new process.
    auto delegate = kit::make<RelaunchingDelegate>();
    // Installed before the click because the button's action goes to the application's delegate.
    // The fixture's TearDown drops the shared application, so the next test does not meet this
    // delegate.
    kit::Application::shared()->setDelegate(delegate);
    auto general = openGeneral();
    ASSERT_TRUE(general);
    general->showInDockButton()->performClick(nullptr);
    // The button has to be showing before it is clicked; the Dock click above is what reveals it.
    ASSERT_FALSE(general->relaunchButton()->isHidden());

    general->relaunchButton()->performClick(nullptr);
    EXPECT_EQ(delegate->relaunches, 1);
}

TEST_F(GeneralPaneTest, StoringTheSameAvailabilityChangesNothing) {
    auto general = openGeneral();
    ASSERT_TRUE(general);
    // Both bits are what a fresh home starts with, so this stores an equal value. The setter must
    // notice that and skip both the save and the relaunch check's effect, unlike a box click,
    // which saves at once.
    general->setAvailability(kMenuBar | kDock);
    EXPECT_FALSE(general->relaunchRequired());
    EXPECT_FALSE(preferencesFileExists());  // not even saved
}

TEST(GeneralPaneRules, RelaunchExactlyWhenTheDockBitDiffers) {
    struct Case {
        std::uint64_t newValue;
        std::uint64_t oldValue;
        bool restart;
    };
    // Written as plain numbers: 1 is the menu bar, 2 the Dock and 3 both. From 3 to 1 the Dock bit
    // goes, so the answer is true; from 3 to 2 only the menu bar bit goes, so it is false. Equal
    // values give false.
    for (const Case& c : {Case{1, 3, true}, Case{3, 1, true}, Case{2, 1, true}, Case{1, 2, true}, Case{2, 3, false},
                          Case{3, 2, false}, Case{3, 3, false}, Case{1, 1, false}}) {
        EXPECT_EQ(VNTPreferencesGeneralViewController::shouldRestartWithAvailabilty(c.newValue, c.oldValue), c.restart)
            << c.newValue << " from " << c.oldValue;
    }
}

}  // namespace
