/*
 * Checks pop-up menus: a click on a view or a pop-up button opens a QMenu built from the model's
 * menu, and a choice in it runs the item's action. The handler validates items and logs the
 * actions that ran. The tests wait for the menu to open before using it, and after it closes they
 * check that the model has stopped tracking it. What validation should answer has to be set before
 * the click.
 */
#include <QTest>

#include "MenuTestSupport.h"
#include "appkit/ActionTarget.h"
#include "appkit/Menu.h"
#include "appkit/PopUpButton.h"
#include "qt/QtMenuPresenter.h"

namespace kit::qt::testing {
namespace {

// Takes the menu's actions; "delete:" only while deleting is allowed.
class Handler : public Object, public ActionTarget {
public:
    Handler() {
        registerAction("copyLink:", [this](const Ref<Object>&) { log.push_back("copy"); });
        registerAction("delete:", [this](const Ref<Object>&) { log.push_back("delete"); });
        registerAction("kindChanged:", [this](const Ref<Object>&) { log.push_back("kind"); });
    }
    // Decides on "delete:" alone; for other items the empty optional leaves the decision open, and
    // the tests find them enabled.
    std::optional<bool> validateUserInterfaceItem(const Ref<Object>& item) override {
        auto menuItem = std::dynamic_pointer_cast<MenuItem>(item);
        return menuItem && menuItem->action() == "delete:" ? std::optional<bool>(allowDelete) : std::nullopt;
    }
    std::vector<std::string> log;
    bool allowDelete = false;
};

class MenuPresenterTest : public MenuTest {
protected:
    // The separator counts as an entry, so the menu has three: the copy item at index 0, the
    // separator at 1 and the delete item at 2.
    void SetUp() override {
        auto copy = menu->addItemWithTitle("Copy Link", "copyLink:", "c");
        copy->setTarget(handler);
        menu->addItem(MenuItem::separatorItem());
        auto remove = menu->addItemWithTitle("Delete", "delete:");
        remove->setTarget(handler);
        area->setMenu(menu);
        window->contentView()->addSubview(area);
    }
    Ref<Handler> handler = make<Handler>();
    Ref<Menu> menu = make<Menu>();
    Ref<Window> window = make<Window>(Rect{100, 100, 320, 200});
    Ref<View> area = make<View>(Rect{20, 20, 280, 160});
};

TEST_F(MenuPresenterTest, ARightClickShowsTheMenuValidatedAndAChoiceRunsTheAction) {
    auto* widget = show(window);
    QPoint click = centreOf(area);
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, click);
    ASSERT_TRUE(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
    QMenu* shown = openMenu();
    // The menu's top left corner goes to the click, which has to be mapped to the screen because a
    // pop-up's position isn't relative to the window.
    EXPECT_EQ(shown->pos(), widget->mapToGlobal(click));
    ASSERT_EQ(shown->actions().size(), 3);
    EXPECT_TRUE(shown->actions()[1]->isSeparator());
    EXPECT_EQ(actionTitled(shown, "Copy Link")->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_FALSE(actionTitled(shown, "Delete")->isEnabled());  // refused by validation
    saveScreenshot(shown, "context-menu");

    choose(shown, actionTitled(shown, "Delete"));  // a disabled item does nothing
    EXPECT_TRUE(handler->log.empty());
    // Uses the same QMenu again, so the refused choice must not have taken it down.
    choose(shown, actionTitled(shown, "Copy Link"));
    EXPECT_EQ(handler->log, std::vector<std::string>{"copy"});
    EXPECT_TRUE(QTest::qWaitFor([] { return openMenu() == nullptr; }, 2000));
    // Closing on the Qt side must reach the model; a menu left tracking would still count as open
    // there.
    EXPECT_FALSE(menu->isTracking());
}

// A view that makes a new menu for each right click (as a list makes its row's menu) and
// keeps none.
class FreshMenuView : public View {
public:
    using View::View;
    // The caller gets the only reference to the menu, so whoever shows it must hold on to it until
    // the choice has run.
    Ref<Menu> menuForEvent(const Ref<Event>&) override {
        auto fresh = make<Menu>();
        fresh->addItemWithTitle("Copy Link", "copyLink:")->setTarget(handler.lock());
        return fresh;
    }
    // Weak, so the view doesn't keep the handler alive; the fixture's own reference does that for
    // the length of a test.
    WeakRef<Handler> handler;
};

TEST_F(MenuPresenterTest, AMenuMadeForOnePopUpStaysOpenAndItsChoiceRuns) {
    auto fresh = make<FreshMenuView>(Rect{20, 20, 280, 160});
    fresh->handler = handler;
    window->contentView()->addSubview(fresh);
    auto* widget = show(window);
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, centreOf(fresh));
    ASSERT_TRUE(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
    // If the presenter didn't hold the new menu itself, the menu would be destroyed during this
    // wait, and the pop-up would go with it.
    pump(300);  // longer than the presenter takes to see a menu the model closed
    QMenu* shown = openMenu();
    ASSERT_TRUE(shown) << "the menu closed on its own";
    choose(shown, actionTitled(shown, "Copy Link"));
    EXPECT_EQ(handler->log, std::vector<std::string>{"copy"});
}

TEST_F(MenuPresenterTest, ClosingTheMenuWithoutAChoiceEndsTheModelsTracking) {
    // Set before the click, since the item's state is fixed by the validation at opening.
    handler->allowDelete = true;
    auto* widget = show(window);
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, centreOf(area));
    ASSERT_TRUE(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
    EXPECT_TRUE(actionTitled(openMenu(), "Delete")->isEnabled());
    EXPECT_TRUE(menu->isTracking());
    QTest::keyClick(openMenu(), Qt::Key_Escape);
    // The model may hear of the closing a little after the key, so the end of tracking is waited
    // for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isTracking(); }, 2000));
    EXPECT_TRUE(handler->log.empty());
}

TEST_F(MenuPresenterTest, APopUpButtonOpensOnItsSelectedItemAndTheChoiceSelects) {
    auto popUp = make<PopUpButton>(Rect{20, 150, 160, 26});
    popUp->addItemsWithTitles({"Anyone with the link", "Recipients only", "Password"});
    // Indexes start at 0, so 1 selects "Recipients only", the item that must carry the check mark
    // when the menu opens.
    popUp->selectItemAtIndex(1);
    popUp->setTarget(handler);
    popUp->setAction("kindChanged:");
    window->contentView()->addSubview(popUp);
    auto* widget = show(window);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centreOf(popUp));
    ASSERT_TRUE(QTest::qWaitFor([] { return openMenu() != nullptr; }, 2000));
    QMenu* shown = openMenu();
    EXPECT_TRUE(actionTitled(shown, "Recipients only")->isChecked());
    saveScreenshot(shown, "pop-up-button");
    choose(shown, actionTitled(shown, "Password"));
    // The choice has to do two things: move the button's selection and send the button's own
    // action, once.
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Password");
    EXPECT_EQ(handler->log, std::vector<std::string>{"kind"});
}

}  // namespace
}  // namespace kit::qt::testing
