/*
 * Shows windows with a model toolbar and checks the QToolBar the presenter makes of it: layout,
 * item state, clicks and changes. SetUp fills the toolbar before the window is shown; a test then
 * finds the bar with barOf() and an item's QAction by its identifier. A click goes through the
 * real tool button to the item's target, which records it or changes the model, and the frame
 * flushed after it brings the new state back to the widgets. The last test changes the items while
 * such a click is still running.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include "PresenterTestSupport.h"
#include "appkit/ActionTarget.h"
#include "appkit/Alert.h"
#include "appkit/Button.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/Toolbar.h"

namespace kit::qt::testing {
namespace {

// Switches panes like a preferences window: the chosen item becomes the toolbar's selection.
class Panes : public Object, public ActionTarget {
public:
    // The handlers read toolbar when an action runs, so it can be assigned after construction but
    // must be set before choosePane: is sent.
    Panes() {
        registerAction("choosePane:", [this](const Ref<Object>& sender) {
            // A sender that is not a toolbar item is ignored, as it has no identifier to select.
            if (auto item = std::dynamic_pointer_cast<ToolbarItem>(sender)) {
                toolbar->setSelectedItemIdentifier(item->itemIdentifier());
                chosen.push_back(item->itemIdentifier());
            }
        });
        registerAction("back:", [this](const Ref<Object>&) { chosen.push_back("back"); });
    }
    Ref<Toolbar> toolbar;
    std::vector<std::string> chosen;
};

// An item whose enabled state the toolbar's validation cannot change.
class FrozenItem : public ToolbarItem {
public:
    using ToolbarItem::ToolbarItem;
    // Drops the new value, so the item stays as it was created; the first test expects it enabled.
    void setEnabled(bool enabled) override {}
};

class ToolbarTest : public PresenterTest {
protected:
    void SetUp() override {
        panes->toolbar = toolbar;
        for (const char* identifier : {"Account", "General"}) {
            auto item = make<ToolbarItem>(identifier);
            item->setLabel(identifier);
            item->setTarget(panes);
            item->setAction("choosePane:");
            // The index is the current size, so each item is appended and the order becomes
            // Account, General, Nowhere, Frozen. The modal alert test relies on Account being
            // first.
            toolbar->insertItem(item, toolbar->items().size());
        }
        // Nothing takes this item's action, so validation turns it off.
        auto orphan = make<ToolbarItem>("Nowhere");
        orphan->setLabel("Nowhere");
        orphan->setAction("nobodyTakesThis:");
        toolbar->insertItem(orphan, toolbar->items().size());
        // Frozen on although nothing takes its action.
        auto frozen = make<FrozenItem>("Frozen");
        frozen->setLabel("Frozen");
        frozen->setAction("nobodyTakesThis:");
        toolbar->insertItem(frozen, toolbar->items().size());
        toolbar->setSelectedItemIdentifier("General");
        window->setToolbar(toolbar);
        window->contentView()->addSubview(content);
    }
    static QToolBar* barOf(QWidget* widget) { return widget->findChild<QToolBar*>(); }
    static QAction* actionNamed(QToolBar* bar, const QString& identifier) {
        for (auto* action : bar->actions()) {
            if (action->objectName() == identifier) {
                return action;
            }
        }
        return nullptr;
    }
    // The action must be in the bar, as the click goes to the button that stands for it there.
    // pump() runs the events the click leaves behind, then the flush shows the model's changes in
    // the bar.
    static void click(QToolBar* bar, QAction* action) {
        QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        pump();
        presenter().flushFrame();
    }

    Ref<Panes> panes = make<Panes>();
    Ref<Toolbar> toolbar = make<Toolbar>("Panes");
    Ref<Window> window = make<Window>(Rect{100, 100, 360, 200}, kWindowStyleMaskTitled | kWindowStyleMaskClosable);
    Ref<View> content = make<View>(Rect{0, 0, 360, 200});
};

TEST_F(ToolbarTest, TheToolbarShowsAboveTheContentWithItsItemsStateAndSelection) {
    auto* widget = show(window);
    QToolBar* bar = barOf(widget);
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->isVisible());
    // Measured, as it depends on the Qt style. A bar 40 high would make the window 240 high and
    // put the content at y 40.
    int barHeight = bar->height();
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, widget->width(), barHeight));
    // The content keeps its size below the bar.
    EXPECT_EQ(widget->size(), QSize(360, 200 + barHeight));
    EXPECT_EQ(presenter().rectInWidget(content), QRect(0, barHeight, 360, 200));
    struct Expected {
        const char* identifier;
        bool enabled;
        bool checked;
    };
    for (const auto& [identifier, enabled, checked] : std::vector<Expected>{
             {"Account", true, false}, {"General", true, true}, {"Nowhere", false, false}, {"Frozen", true, false}}) {
        QAction* action = actionNamed(bar, identifier);
        ASSERT_TRUE(action) << identifier;
        EXPECT_EQ(action->text(), identifier);
        EXPECT_EQ(action->isEnabled(), enabled) << identifier;
        EXPECT_EQ(action->isChecked(), checked) << identifier;
    }
    saveScreenshot(window, "toolbar");
}

TEST_F(ToolbarTest, AClickSendsTheItemsActionAndTheSelectionFollowsTheModel) {
    QToolBar* bar = barOf(show(window));
    ASSERT_TRUE(bar);
    click(bar, actionNamed(bar, "Account"));
    EXPECT_EQ(panes->chosen, std::vector<std::string>{"Account"});
    EXPECT_TRUE(actionNamed(bar, "Account")->isChecked());
    EXPECT_FALSE(actionNamed(bar, "General")->isChecked());
    // A disabled item sends nothing.
    click(bar, actionNamed(bar, "Nowhere"));
    EXPECT_EQ(panes->chosen, std::vector<std::string>{"Account"});
}

TEST_F(ToolbarTest, ButtonAndProgressItemsFollowTheirViews) {
    auto back = Button::buttonWithTitle("Back", panes, "back:");
    auto spinner = make<ProgressIndicator>(Rect{0, 0, 16, 16});
    spinner->setDisplayedWhenStopped(false);
    for (const auto& [identifier, view] :
         std::vector<std::pair<std::string, Ref<View>>>{{"Progress", spinner}, {"Back", back}}) {
        auto item = make<ToolbarItem>(identifier);
        item->setView(view);
        // Both go in at index 0, so Back, inserted last, stands before Progress and the items from
        // SetUp.
        toolbar->insertItem(item, 0);
    }
    QToolBar* bar = barOf(show(window));
    ASSERT_TRUE(bar);
    QAction* backAction = actionNamed(bar, "Back");
    ASSERT_TRUE(backAction);
    EXPECT_EQ(backAction->text(), "Back");
    click(bar, backAction);
    EXPECT_EQ(panes->chosen, std::vector<std::string>{"back"});
    back->setEnabled(false);
    // Just the view was changed, not the item; the action follows its view at the next frame.
    presenter().flushFrame();
    EXPECT_FALSE(backAction->isEnabled());

    QAction* progress = actionNamed(bar, "Progress");
    ASSERT_TRUE(progress);
    EXPECT_FALSE(progress->isVisible());
    // With displayedWhenStopped off, the stopped spinner has no visible action; starting it brings
    // the action into the bar.
    spinner->startAnimation();
    presenter().flushFrame();
    EXPECT_TRUE(progress->isVisible());
    auto* busy = qobject_cast<QProgressBar*>(bar->widgetForAction(progress));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->maximum(), 0);  // busy, no value
    // A hidden indicator shows no bar, even one shown when stopped.
    spinner->setHidden(true);
    spinner->stopAnimation();
    spinner->setDisplayedWhenStopped(true);
    presenter().flushFrame();
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(ToolbarTest, AWindowWithoutAToolbarOrWithAHiddenOneShowsNone) {
    toolbar->setVisible(false);
    auto* widget = show(window);
    QToolBar* bar = barOf(widget);
    EXPECT_TRUE(!bar || !bar->isVisible());
    EXPECT_EQ(widget->size(), QSize(360, 200));
    toolbar->setVisible(true);
    presenter().flushFrame();
    ASSERT_TRUE(barOf(widget));
    EXPECT_EQ(widget->height(), 200 + barOf(widget)->height());
}

// An item's action that asks in a modal alert; while the alert waits, the toolbar gets other
// items and frames run (a pane that refuses a bad value, then shows other panes).
class AskingPane : public Object, public ActionTarget {
public:
    AskingPane() {
        registerAction("ask:", [this](const Ref<Object>&) {
            // Set before runModal() because that call blocks; the timer fires in the alert's own
            // event loop, while the click that led here is still on the stack.
            QTimer::singleShot(30, [this] {
                // Index 0 is Account, the item whose button was clicked.
                toolbar->removeItemAtIndex(0);
                auto item = make<ToolbarItem>("Network");
                item->setLabel("Network");
                toolbar->insertItem(item, 0);
                // Makes the presenter take over the new items now, while the action still waits.
                // Left for later, the change would come after the button's code had finished and
                // the test would prove nothing.
                QtPresenter::shared()->flushFrame();
                // qWait() also runs deferred deletions, so a button released too early is gone by
                // the next line and the QPointer reads null.
                QTest::qWait(30);
                buttonAliveInTheAction = !pressed.isNull();
                // The alert is answered from inside its own loop; without this click runModal()
                // would not return.
                for (auto* top : QApplication::topLevelWidgets()) {
                    if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                        box->buttons().first()->click();
                    }
                }
            });
            auto alert = make<Alert>();
            alert->setMessageText("The speed is not a number");
            alert->addButtonWithTitle("OK");
            alert->runModal();
            answered = true;
        });
    }
    Ref<Toolbar> toolbar;
    QPointer<QWidget> pressed;  // the tool button the click went through
    bool buttonAliveInTheAction = false;
    bool answered = false;
};

TEST_F(ToolbarTest, AnItemsActionThatChangesTheToolbarFromInsideAModalAlertFreesNoButtonUnderIt) {
    auto asking = make<AskingPane>();
    asking->toolbar = toolbar;
    toolbar->items().front()->setTarget(asking);
    toolbar->items().front()->setAction("ask:");
    auto* widget = show(window);
    QToolBar* bar = barOf(widget);
    ASSERT_TRUE(bar);
    // The click's release runs the action: Qt's button code goes on after it, so the button
    // must outlive the toolbar's change made while the action waits.
    asking->pressed = bar->widgetForAction(actionNamed(bar, "Account"));
    // Returns after the alert has come and gone, as the action runs inside the mouse release.
    click(bar, actionNamed(bar, "Account"));
    EXPECT_TRUE(asking->answered);
    EXPECT_TRUE(asking->buttonAliveInTheAction);
    pump(50);
    presenter().flushFrame();
    pump(50);
    QToolBar* shown = nullptr;
    // barOf() could give a replaced bar that is hidden but still a child, so the visible one is
    // looked for.
    for (auto* candidate : widget->findChildren<QToolBar*>()) {
        if (candidate->isVisible()) {
            shown = candidate;
        }
    }
    ASSERT_TRUE(shown);
    EXPECT_TRUE(actionNamed(shown, "Network"));
    EXPECT_FALSE(actionNamed(shown, "Account"));
}

}  // namespace
}  // namespace kit::qt::testing
