/*
 * Exercises the preferences window as a whole: which pane is shown, how the toolbar changes it,
 * and when changes are saved. Toolbar clicks are replayed by sending an item's action to its
 * target, so the wiring from item to window controller is tested along with the switch. The
 * account tests add the pane that reads the shared account, whose values they put back afterwards.
 * Opened addresses are recorded by the fixture's workspace.
 */
#include <string>
#include <vector>

#include "Common/API/VNTAccount.h"
#include "Desktop/Preferences/VNTPreferencesAccountViewController.h"
#include "Desktop/Preferences/VNTPreferencesGeneralViewController.h"
#include "Desktop/Preferences/VNTPreferencesNetworkViewController.h"
#include "PreferencesTestSupport.h"

namespace {

using vnt::testing::PreferencesWindowTest;

// Keeps the toolbar's own order, so a comparison also checks how the items are arranged.
std::vector<std::string> itemIdentifiers(const kit::Ref<kit::Toolbar>& toolbar) {
    std::vector<std::string> identifiers;
    for (const auto& item : toolbar->items()) {
        identifiers.push_back(item->itemIdentifier());
    }
    return identifiers;
}

// Gives null when no item has the identifier; clickItem turns that into a test failure.
kit::Ref<kit::ToolbarItem> itemNamed(const kit::Ref<kit::Toolbar>& toolbar, const std::string& identifier) {
    for (const auto& item : toolbar->items()) {
        if (item->itemIdentifier() == identifier) {
            return item;
        }
    }
    return nullptr;
}

// Clicking a toolbar item sends its action to its target, as the toolbar does.
void clickItem(const kit::Ref<kit::ToolbarItem>& item) {
    ASSERT_TRUE(item);
    auto target = kit::ActionTarget::from(item->target());
    // A missing target ends this helper with a failure, but the calling test carries on and its
    // next checks fail as well.
    ASSERT_TRUE(target);
    target->performAction(item->action(), item);
}

TEST_F(PreferencesWindowTest, OpensOnGeneralAndSwitchesPanesFromTheToolbar) {
    auto controller = openWindow();
    ASSERT_TRUE(controller);
    // General opens first although Account stands before it in the toolbar.
    EXPECT_EQ(itemIdentifiers(controller->toolbar()), (std::vector<std::string>{"Account", "General", "Network"}));
    EXPECT_EQ(controller->selectedItemIdentifier(), "General");
    auto general = controller->paneForItem("General");
    ASSERT_TRUE(std::dynamic_pointer_cast<VNTPreferencesGeneralViewController>(general));
    EXPECT_EQ(controller->window()->contentViewController(), general);
    EXPECT_TRUE(general->isAppeared());

    clickItem(itemNamed(controller->toolbar(), "Network"));
    auto network = controller->paneForItem("Network");
    ASSERT_TRUE(std::dynamic_pointer_cast<VNTPreferencesNetworkViewController>(network));
    EXPECT_EQ(controller->selectedItemIdentifier(), "Network");
    // Three things must agree after a switch: the selected identifier, the window's content, and
    // which pane counts as appeared.
    EXPECT_EQ(controller->window()->contentViewController(), network);
    EXPECT_TRUE(network->isAppeared());
    // The old pane is still held here by general, so its disappearance can be checked after it has
    // left the window.
    EXPECT_FALSE(general->isAppeared());

    // A pane is made once per window: coming back shows the same controller.
    clickItem(itemNamed(controller->toolbar(), "General"));
    EXPECT_EQ(controller->paneForItem("General"), general);
    EXPECT_EQ(controller->window()->contentViewController(), general);

    // An identifier that names no item changes nothing.
    controller->selectToolbarItem("Advanced");
    EXPECT_EQ(controller->selectedItemIdentifier(), "General");
    EXPECT_FALSE(controller->paneForItem("Advanced"));
}

TEST_F(PreferencesWindowTest, ClosingTheWindowSavesWhatThePanesChanged) {
    auto controller = openWindow();
    auto general = showPane<VNTPreferencesGeneralViewController>(controller, "General");
    ASSERT_TRUE(general);
    // Notifications start on in the fresh home, so a single click gives a value that differs from
    // the default and can be recognized in the file.
    general->showNotificationsButton()->performClick(nullptr);
    EXPECT_FALSE(VNTPreferences::shared()->showNotifications());
    EXPECT_FALSE(preferencesFileExists());  // kept in memory until the window closes

    controller->window()->performClose();
    // performClose takes the way of the close button, and the save hangs on that closing.
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_FALSE(savedPreferences()->showNotifications());
}

// The account is one shared object that outlives each test, so its server and user name are
// remembered before a test changes them and put back after it.
class AccountPaneTest : public PreferencesWindowTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and taken down last, so the account is handled while
        // the test environment stands.
        PreferencesWindowTest::SetUp();
        auto account = VNTAccount::shared();
        savedServer_ = account->serverPath();
        savedUsername_ = account->username();
    }
    void TearDown() override {
        VNTAccount::shared()->setServerPath(savedServer_);
        VNTAccount::shared()->setUsername(savedUsername_);
        PreferencesWindowTest::TearDown();
    }

    std::string savedServer_;
    std::string savedUsername_;
};

TEST_F(AccountPaneTest, ShowsTheAccountAndOpensItsServer) {
    const std::string server = "https://files.example.com:8443/vantora/";
    VNTAccount::shared()->setServerPath(server);
    VNTAccount::shared()->setUsername("anna@example.com");
    // The account is filled in before this line because the pane shows what is stored when it
    // opens.
    auto account = showPane<VNTPreferencesAccountViewController>(openWindow(), "Account");
    ASSERT_TRUE(account);

    EXPECT_EQ(account->serverLabel()->stringValue(), server);  // as stored
    EXPECT_EQ(account->usernameLabel()->stringValue(), "anna@example.com");
    // The label shows the full address, while the button's title leaves out scheme, port and path.
    // A click must still open the full address, as the checks below confirm.
    EXPECT_EQ(account->serverButton()->title(), "files.example.com");  // its host only

    account->serverButton()->performClick(nullptr);
    // ASSERT rather than EXPECT, since the next line reads the first element and needs it to
    // exist.
    ASSERT_EQ(openedURLs().size(), 1u);
    EXPECT_EQ(openedURLs()[0].absoluteString(), server);
}

TEST_F(AccountPaneTest, AServerAddressThatIsNoURLOpensNothing) {
    VNTAccount::shared()->setServerPath("");
    auto account = showPane<VNTPreferencesAccountViewController>(openWindow(), "Account");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->serverButton()->title(), "");
    EXPECT_FALSE(account->serverButton()->isEnabled());
    // The action is called directly because the button is disabled. The pane itself must cope with
    // an address that makes no URL, and not rely on the button alone.
    account->openServerURL(nullptr);
    EXPECT_TRUE(openedURLs().empty());
}

}  // namespace
