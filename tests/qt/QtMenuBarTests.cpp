/*
 * Checks how the application's main menu appears as a QMenuBar in a window and how its items act.
 * Each test starts from a menu of three items whose actions go to one target, which logs what ran
 * and validates signing out. The tests then change the model, open the bar's menu or press
 * shortcuts, and compare the Qt actions and the log. Changes made while the menu is closed reach
 * the bar with a flushed frame, while opening the menu validates its items anew.
 */
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include "MenuTestSupport.h"
#include "appkit/ActionTarget.h"
#include "appkit/Button.h"
#include "appkit/Menu.h"
#include "foundation/RunLoop.h"

namespace kit::qt::testing {
namespace {

// Takes the application menu's actions; signing out only while someone is signed in.
class AppActions : public Object, public ActionTarget {
public:
    using ActionTarget::registerAction;
    // Each action appends a word to log, so a test can tell which ones ran, in what order and how
    // often. The using line above lets a test register a further action on the same object.
    AppActions() {
        registerAction("reload:", [this](const Ref<Object>&) { log.push_back("reload"); });
        registerAction("logOut:", [this](const Ref<Object>&) { log.push_back("logOut"); });
        registerAction("quit:", [this](const Ref<Object>&) { log.push_back("quit"); });
        registerAction("press:", [this](const Ref<Object>&) { log.push_back("press"); });
    }
    // An empty optional means that this object has no say, and the tests find such items enabled.
    // An object that isn't a menu item, such as a button, fails the cast and gets the empty answer
    // too.
    std::optional<bool> validateUserInterfaceItem(const Ref<Object>& item) override {
        auto menuItem = std::dynamic_pointer_cast<MenuItem>(item);
        return menuItem && menuItem->action() == "logOut:" ? std::optional<bool>(signedIn) : std::nullopt;
    }
    std::vector<std::string> log;
    bool signedIn = false;
};

class MenuBarTest : public MenuTest {
protected:
    // The main menu is set before a test shows its window. "Sign Out" starts without a key, so a
    // test that needs a shortcut for it must add one.
    void SetUp() override {
        for (const auto& [title, action, key] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"Reload File Links", "reload:", "r"}, {"Sign Out", "logOut:", ""}, {"Quit Vantora", "quit:", "q"}}) {
            mainMenu->addItemWithTitle(title, action, key)->setTarget(actions);
        }
        Application::shared()->setMainMenu(mainMenu);
        button->setTarget(actions);
        window->contentView()->addSubview(button);
    }
    static QMenuBar* menuBarOf(QWidget* widget) { return widget->findChild<QMenuBar*>(); }
    // The bar's menu, opened with a click as the user would.
    static QMenu* openBarMenu(QMenuBar* bar) {
        // The whole menu hangs under the bar's single entry, so index 0 is the one to click.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(bar->actions().at(0)).center());
        QMenu* menu = bar->actions().at(0)->menu();
        // Opening takes a turn of the event loop, hence the wait. The pointer is good for this
        // opening only: fetch it again after the model changes.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        return menu;
    }

    Ref<AppActions> actions = make<AppActions>();
    Ref<Menu> mainMenu = make<Menu>("Vantora");
    Ref<Window> window = make<Window>(Rect{100, 100, 360, 240});
    Ref<Button> button = Button::buttonWithTitle("Press", nullptr, "press:");
};

TEST_F(MenuBarTest, TheMainWindowShowsTheApplicationMenuAboveItsContent) {
    button->setFrame({20, 200, 120, 28});  // near the top of the content
    auto* widget = show(window);
    QMenuBar* bar = menuBarOf(widget);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "Vantora");
    int barHeight = bar->height();
    EXPECT_GT(barHeight, 0);
    // The widget grows by the bar's height instead of the content shrinking: with a bar of 22, it
    // is 262 high and the content starts at y = 22.
    EXPECT_EQ(bar->geometry(), QRect(0, 0, widget->width(), barHeight));
    // The content keeps its size and place on the screen, below the bar.
    EXPECT_EQ(widget->size(), QSize(360, 240 + barHeight));
    EXPECT_EQ(presenter().rectInWidget(window->contentView()), QRect(0, barHeight, 360, 240));
    // Shows that mouse positions allow for the bar too. The button's centre is 240 - 214 = 26
    // below the content's top, so with a bar of 22 the click is at y = 48. Taken as a content
    // position, that would miss the button, which ends at 40.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centreOf(button));
    EXPECT_EQ(actions->log, std::vector<std::string>{"press"});
    saveScreenshot(window, "main-menu-bar");
}

TEST_F(MenuBarTest, ItemsAreEnabledByTheModelsValidationAndAChoiceRunsTheAction) {
    auto* widget = show(window);
    QMenu* menu = openBarMenu(menuBarOf(widget));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_TRUE(actionTitled(menu, "Reload File Links")->isEnabled());
    EXPECT_EQ(actionTitled(menu, "Reload File Links")->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_FALSE(actionTitled(menu, "Sign Out")->isEnabled());  // nobody signed in
    choose(menu, actionTitled(menu, "Sign Out"));
    EXPECT_TRUE(actions->log.empty());
    menu->close();

    actions->signedIn = true;
    // Validation is asked again at this opening, so the new signedIn value counts without a
    // flushed frame.
    menu = openBarMenu(menuBarOf(widget));
    ASSERT_TRUE(actionTitled(menu, "Sign Out")->isEnabled());
    choose(menu, actionTitled(menu, "Sign Out"));
    EXPECT_EQ(actions->log, std::vector<std::string>{"logOut"});
}

TEST_F(MenuBarTest, KeyEquivalentsRunTheirItemsWhileTheMenuIsClosedAndFollowValidation) {
    mainMenu->itemWithTitle("Sign Out")->setKeyEquivalent("o");
    auto* widget = show(window);
    // Qt delivers shortcuts to the active window only, so keys sent earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    QTest::keyClick(widget, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_O, Qt::ControlModifier);  // refused by validation
    EXPECT_EQ(actions->log, std::vector<std::string>{"reload"});
    // Signing in enables the item by the next frame.
    actions->signedIn = true;
    // The menu isn't opened here, so the frame is what updates the action; the shortcut of a
    // disabled QAction doesn't trigger.
    presenter().flushFrame();
    QTest::keyClick(widget, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(actions->log, (std::vector<std::string>{"reload", "logOut"}));
}

TEST_F(MenuBarTest, AnItemWhoseActionSpinsTheLoopWhileTheBarChangesKeepsItsMenuAlive) {
    // As "Enable Verbose Logging" runs an alert: the bar's content changes while the chosen
    // item's action waits in the run loop, through several frames. Qt goes on using the menu
    // and the action once the action returns, so both must still be there then.
    QPointer<QMenu> chosenMenu;
    // A QPointer turns null when its object is deleted, so it can be tested after the wait where a
    // plain pointer would dangle.
    QPointer<QAction> chosenAction;
    bool aliveAfterTheWait = false;
    // Runs inside choose() below, while the locals it captures by reference are still in scope. It
    // renames an item, adds one and enables another, so the frames that follow have reason to
    // rebuild the menu.
    actions->registerAction("spin:", [&](const Ref<Object>&) {
        mainMenu->itemWithTitle("Reload File Links")->setTitle("Reload");
        mainMenu->addItemWithTitle("Verbose Logging On", "reload:")->setTarget(actions);
        actions->signedIn = true;
        auto until = Clock::now() + std::chrono::milliseconds(200);
        // The condition flushes a frame every time it is checked, which gives a rebuild its chance
        // during the 200 ms.
        RunLoop::main()->runUntil(
            [&] {
                presenter().flushFrame();
                return Clock::now() >= until;
            },
            until);
        // Stays false if the action doesn't run at all, so the expectation below also proves that
        // it did.
        aliveAfterTheWait = chosenMenu && chosenAction;
    });
    mainMenu->addItemWithTitle("Enable Verbose Logging", "spin:")->setTarget(actions);
    auto* widget = show(window);
    chosenMenu = openBarMenu(menuBarOf(widget));
    chosenAction = actionTitled(chosenMenu, "Enable Verbose Logging");
    choose(chosenMenu, chosenAction);
    EXPECT_TRUE(aliveAfterTheWait);

    // Once the action is over the bar shows the menu as it is now.
    presenter().flushFrame();
    QMenu* menu = openBarMenu(menuBarOf(widget));
    // The three from SetUp, the one that spins, and the one it added.
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_TRUE(actionTitled(menu, "Reload"));
    EXPECT_TRUE(actionTitled(menu, "Sign Out")->isEnabled());
    choose(menu, actionTitled(menu, "Verbose Logging On"));
    // The spinning action logs nothing, so the one entry comes from the added item, which shares
    // "reload:".
    EXPECT_EQ(actions->log, std::vector<std::string>{"reload"});
}

TEST_F(MenuBarTest, HiddenItemsLeaveTheMenuAndDialogsAndPanelsShowNoBar) {
    mainMenu->itemWithTitle("Quit Vantora")->setHidden(true);
    auto* widget = show(window);
    QMenu* menu = openBarMenu(menuBarOf(widget));
    EXPECT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(actionTitled(menu, "Quit Vantora"));
    menu->close();

    auto dialog = make<Window>(Rect{500, 100, 300, 150}, kWindowStyleMaskTitled | kWindowStyleMaskClosable);
    EXPECT_FALSE(menuBarOf(show(dialog)));
    Application::shared()->setMainMenu(nullptr);
    presenter().flushFrame();
    // findChild() would find a hidden bar as well, so the bar has to be gone from the widget. The
    // window then returns to the size of its content.
    EXPECT_FALSE(menuBarOf(widget));
    EXPECT_EQ(widget->size(), QSize(360, 240));
}

}  // namespace
}  // namespace kit::qt::testing
