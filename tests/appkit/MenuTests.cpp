/*
 * Checks how menus enable their items, open, close and send actions. One handler acts as target,
 * validator and menu delegate and writes everything to a single log, so the tests can compare the
 * order of opening, closing and action. A menu is driven either by hand, by opening it and then
 * choosing or cancelling, or by a tracking handler that answers with an index while the menu is
 * opening. Further tests reach menus through a right click, a pop-up button and key equivalents,
 * and look up the item around a view.
 */
#include <optional>
#include <string>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/Event.h"
#include "appkit/Menu.h"
#include "appkit/PopUpButton.h"
#include "appkit/View.h"
#include "appkit/Window.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

class Handler : public Object, public ActionTarget, public MenuDelegate {
public:
    std::vector<std::string> log;
    bool allowDelete = true;
    Handler() {
        // The sender is cast unchecked, so this action must come from a menu item. The action
        // below ignores its sender, which lets a pop-up button send it too.
        registerAction("copy:", [this](const Ref<Object>& sender) {
            log.push_back("copy tag " + std::to_string(std::static_pointer_cast<MenuItem>(sender)->tag()));
        });
        registerAction("delete:", [this](const Ref<Object>&) { log.push_back("delete"); });
    }
    // An empty result means no opinion, which leaves the item to the usual test of whether its
    // target answers. Only "delete:" gets a verdict here.
    std::optional<bool> validateUserInterfaceItem(const Ref<Object>& item) override {
        auto menuItem = std::dynamic_pointer_cast<MenuItem>(item);
        return menuItem && menuItem->action() == "delete:" ? std::optional<bool>(allowDelete) : std::nullopt;
    }
    void menuWillOpen(const Ref<Menu>&) override { log.push_back("open"); }
    void menuDidClose(const Ref<Menu>&) override { log.push_back("close"); }
};

class MenuTest : public InterfaceTest {
protected:
    void SetUp() override {
        menu->setDelegate(handler);
        copy = menu->addItemWithTitle("Copy", "copy:");
        copy->setTarget(handler);
        copy->setTag(2);
        // The separator takes an index as well: Copy is 0, Delete is 2 and Nobody is 3.
        menu->addItem(MenuItem::separatorItem());
        remove = menu->addItemWithTitle("Delete", "delete:");
        remove->setTarget(handler);
        // Has no target, and its action is registered nowhere in the fixture, so updating the menu
        // disables it.
        orphan = menu->addItemWithTitle("Nobody", "nobodyAnswers:");
    }
    void TearDown() override {
        // The tracking handler is static and may hold references to a test's locals, so it must
        // not stay for the next test.
        Menu::setTrackingHandler(nullptr);
        InterfaceTest::TearDown();
    }
    Ref<Handler> handler = make<Handler>();
    Ref<Menu> menu = make<Menu>("Menu");
    Ref<MenuItem> copy, remove, orphan;
};

TEST_F(MenuTest, ItemsAreEnabledByWhetherSomethingTakesTheirAction) {
    handler->allowDelete = false;
    menu->update();
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(orphan->isEnabled());
    // With automatic enabling off, an update leaves the state that was set by hand, even for an
    // item nobody answers.
    menu->setAutoenablesItems(false);
    orphan->setEnabled(true);
    menu->update();
    EXPECT_TRUE(orphan->isEnabled());
}

TEST_F(MenuTest, OpenMenuWaitsForTheUserThenClosesBeforeTheAction) {
    auto view = make<View>(Rect{0, 0, 50, 50});
    // With no tracking handler installed the call returns at once: false means nothing was chosen
    // yet, while the menu stays open.
    EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, {5, 6}, view));
    EXPECT_TRUE(menu->isTracking());
    EXPECT_EQ(Menu::trackingMenu(), menu);
    EXPECT_EQ(menu->lastPopUp()->location, (Point{5, 6}));
    menu->userChooseItem(copy);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_EQ(handler->log, (std::vector<std::string>{"open", "close", "copy tag 2"}));
}

TEST_F(MenuTest, TrackingHandlerPlaysTheUser) {
    // The handler's index counts as the user's choice, so the menu opens, closes and sends its
    // action within the call below, which returns true.
    Menu::setTrackingHandler([](const Ref<Menu>& m) -> std::optional<long> { return m->indexOfItem(m->itemWithTitle("Delete")); });
    EXPECT_TRUE(menu->popUpMenuPositioningItem(nullptr, {}, nullptr));
    EXPECT_EQ(handler->log, (std::vector<std::string>{"open", "close", "delete"}));
    Menu::setTrackingHandler([](const Ref<Menu>&) -> std::optional<long> { return 3; });  // disabled item
    EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, {}, nullptr));
    EXPECT_FALSE(menu->isTracking());
}

TEST_F(MenuTest, RightClickOpensTheViewsContextMenu) {
    auto window = make<Window>(Rect{0, 0, 100, 100});
    auto view = make<View>(Rect{10, 10, 50, 50});
    view->setMenu(menu);
    window->contentView()->addSubview(view);
    // The click is in window coordinates. Taking off the view's origin (10, 10) from (20, 30)
    // gives the menu's location (10, 20) in the view.
    window->sendEvent(Event::mouseEvent(EventType::RightMouseDown, window, {{20, 30}}));
    // Stops the test if the menu did not open, since the lines below dereference its last pop-up.
    ASSERT_TRUE(menu->isTracking());
    EXPECT_EQ(menu->lastPopUp()->view.lock(), view);
    EXPECT_EQ(menu->lastPopUp()->location, (Point{10, 20}));
    EXPECT_NE(menu->lastPopUp()->event, nullptr);
    menu->cancelTracking();
    EXPECT_EQ(handler->log, (std::vector<std::string>{"open", "close"}));
}

TEST_F(MenuTest, AClickOnAPopUpButtonOpensItsMenuAndTheChoiceSelectsAndSends) {
    auto popUp = make<PopUpButton>(Rect{0, 0, 120, 26});
    popUp->addItemsWithTitles({"One", "Two", "Three"});
    popUp->selectItemAtIndex(1);
    popUp->setTarget(handler);
    popUp->setAction("delete:");
    // Captured by reference: while it is empty the handler chooses nothing and the menu stays
    // open, and setting it later changes the answer to the second click.
    std::optional<long> choice;
    Menu::setTrackingHandler([&](const Ref<Menu>& m) {
        EXPECT_EQ(m, popUp->menu());
        // The item at index 1 was selected beforehand, and the button places its menu by the
        // selected item.
        EXPECT_EQ(m->lastPopUp()->positioningItem.lock(), m->itemAtIndex(1));
        return choice;
    });
    popUp->performClick(popUp);
    EXPECT_TRUE(popUp->menu()->isTracking());
    EXPECT_TRUE(handler->log.empty());  // nothing is sent before a choice
    popUp->menu()->cancelTracking();

    choice = 2;
    popUp->performClick(popUp);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Three");
    // The handler is not the delegate of the pop-up's menu, so no "open" or "close" is logged.
    EXPECT_EQ(handler->log, (std::vector<std::string>{"delete"}));
}

}  // namespace

namespace {

// Any window reaches the application menu's key equivalents (Quit from a window without a
// menu bar); only enabled items answer, with exactly their modifiers.
TEST_F(MenuTest, EveryWindowReachesTheApplicationMenusKeyEquivalents) {
    auto mainMenu = make<Menu>("App");
    auto fileMenu = make<Menu>("File");
    fileMenu->addItemWithTitle("Copy", "copy:", "c")->setTarget(handler);
    fileMenu->addItemWithTitle("Delete", "delete:", "d")->setTarget(handler);
    // The items sit one level down in a submenu, so the search for a key equivalent has to descend
    // from the main menu.
    mainMenu->addItemWithTitle("File", "")->setSubmenu(fileMenu);
    Application::shared()->setMainMenu(mainMenu);
    auto window = make<Window>(Rect{0, 0, 200, 100}, kWindowStyleMaskTitled | kWindowStyleMaskClosable);
    window->makeKeyAndOrderFront();
    const auto press = [&](const char* key, std::uint64_t modifiers) {
        window->sendEvent(Event::keyEvent(EventType::KeyDown, window, {key, "", 0, modifiers, false}));
    };
    press("c", kEventModifierFlagCommand);
    press("c", 0);                                                   // no Command: typed, no item
    press("c", kEventModifierFlagCommand | kEventModifierFlagShift);  // other modifiers
    handler->allowDelete = false;
    press("d", kEventModifierFlagCommand);  // disabled by validation
    // Of the four presses the first alone is answered. The tag is 0 because none was set on this
    // item.
    EXPECT_EQ(handler->log, std::vector<std::string>{"copy tag 0"});
    // The application object is shared, so the menu is taken off again to keep it out of other
    // tests.
    Application::shared()->setMainMenu(nullptr);
}

TEST(MenuItemViewTest, ViewsInsideAnItemsViewKnowTheItem) {
    auto item = make<kit::MenuItem>("Done");
    auto row = make<kit::View>();
    auto button = make<kit::View>();
    row->addSubview(button);
    item->setView(row);
    // The button is a subview of the item's view, so the item is found through its ancestors.
    // Clearing the item's view breaks that link for the whole subtree.
    EXPECT_EQ(button->enclosingMenuItem(), item);
    item->setView(nullptr);
    EXPECT_EQ(button->enclosingMenuItem(), nullptr);
}

}  // namespace
