/*
 * Takes the menu bar panel's controller through its life: a status item appears, a click opens the
 * panel beneath it, and a close fades the panel and orders it out later. A click travels from the
 * item's window to the status item view, whose block toggles the controller. Time stands still on
 * a manual clock, so a test first advances it and then runs the main run loop to let delayed work
 * arrive. The fixture replaces the shared screens and availability setting for each test and puts
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/Target/Preferences/VNTPreferences.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "Desktop/MenuBar/VNTMainPanel.h"
#include "Desktop/MenuBar/VNTMainPanelBackgroundView.h"
#include "Desktop/MenuBar/VNTMainPanelViewController.h"
#include "Desktop/MenuBar/VNTMainPanelWindowController.h"
#include "appkit/Application.h"
#include "appkit/Button.h"
#include "appkit/Event.h"
#include "appkit/Screen.h"
#include "appkit/StatusBar.h"
#include "appkit/Window.h"
#include "Utilities/NSThread+VantoraUtils.h"
#include "foundation/Clock.h"
#include "foundation/DispatchQueue.h"
#include "foundation/RunLoop.h"

namespace {

using namespace std::chrono_literals;
constexpr std::uint64_t kMenuBar = VNTPreferences::kAvailabilityMenuBar;
constexpr std::uint64_t kDock = VNTPreferences::kAvailabilityDock;

// Runs the main run loop until the condition holds; work that waits on a global queue
// arrives from another thread. Bounded, so that a broken hop fails the test.
bool pumpUntil(const std::function<bool()>& condition) {
    // The limit is measured on the real clock. The manual one does not move while this loop runs,
    // so a limit taken from it would never be reached.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the loop runs, so one that already holds returns true without
    // handling any event.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        kit::RunLoop::current()->runOnce();
    }
    return true;
}

void drainMainRunLoop() {
    // Repeats until drain() returns false, as handling one piece of work may queue another. The
    // cap of 100 passes ends the loop even if work keeps queueing itself.
    for (int pass = 0; pass < 100 && kit::RunLoop::current()->drain(); ++pass) {
    }
}

// The panel as the desktop application's interface file makes it: a 360 x 480 panel whose
// content is the background view with the container below the arrow. One 1440 x 900
// screen with a 25-point menu bar; time on the manual clock.
class MainPanelTest : public ::testing::Test {
protected:
    static constexpr double kWidth = 360;
    static constexpr double kHeight = 480;

    void SetUp() override {
        // Manual time starts before the controller exists, so that no delay or animation of its
        // own is measured in real time.
        kit::Clock::setManual(true);
        savedScreens_ = kit::Screen::screens();
        kit::Screen::setScreens({kit::make<kit::Screen>(kit::Rect{0, 0, 1440, 900}, kit::Rect{0, 0, 1440, 875}, 1.0)});
        savedAvailability_ = VNTPreferences::shared()->availability();
        // Both bits are set before the controller is made. It therefore sees no change of the
        // setting, and the tests start without a status item.
        VNTPreferences::shared()->setAvailability(kMenuBar | kDock);
        controller = makeController();
    }
    void TearDown() override {
        // The order matters. The controller goes first, so that restoring the availability below
        // cannot make it add or remove an item. Then the clock moves past the delay of any close
        // still pending, and that work is drained while the test's screens are still in place.
        controller.reset();
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        kit::Clock::advance(1s);
        drainMainRunLoop();
        VNTPreferences::shared()->setAvailability(savedAvailability_);
        kit::Screen::setScreens(savedScreens_);
        kit::Application::setShared(nullptr);
        kit::Clock::setManual(false);
    }

    static kit::Ref<VNTMainPanelWindowController> makeController() {
        auto made = kit::make<VNTMainPanelWindowController>(kit::fromInterfaceFile);
        made->setWindowLoader([](kit::WindowController&) -> kit::Ref<kit::Window> {
            auto panel = kit::make<VNTMainPanel>(kit::Rect{0, 0, kWidth, kHeight});
            auto content = kit::make<VNTMainPanelViewController>();
            content->setViewLoader([](kit::ViewController& loading) -> kit::Ref<kit::View> {
                auto background = kit::make<VNTMainPanelBackgroundView>(kit::Rect{0, 0, kWidth, kHeight});
                // The container is 480 - 8 = 472 high, which leaves the top 8 points of the
                // background to the arrow.
                auto container = kit::make<kit::View>(kit::Rect{0, 0, kWidth, kHeight - 8});
                background->addSubview(container);
                // The loader gets its controller as the base type. Casting to a reference throws
                // if the type is wrong, so a mistake in the setup shows at once.
                dynamic_cast<VNTMainPanelViewController&>(loading).setContainerView(container);
                return background;
            });
            panel->setContentViewController(content);
            return panel;
        });
        // Asking for the window runs the loader now, so the tests receive a controller whose panel
        // and views already exist.
        made->window();
        return made;
    }
    kit::Ref<kit::Window> panel() { return controller->window(); }
    kit::Ref<VNTMainPanelBackgroundView> background() {
        return std::dynamic_pointer_cast<VNTMainPanelBackgroundView>(panel()->contentView());
    }
    // The status item with a click that toggles the panel, as the application sets it.
    kit::Ref<kit::StatusItem> showStatusItem() {
        controller->addIconToMenubar();
        // The controller holds the view and the view holds this block. A strong reference here
        // would close a circle, and the reset in TearDown() would no longer destroy the
        // controller.
        kit::WeakRef<VNTMainPanelWindowController> weak = controller;
        controller->statusItemView()->setClick([weak] {
            if (auto panel = weak.lock()) {
                panel->toggleVisibility();
            }
        });
        return controller->statusItem();
    }
    // Sends the click through the item's window, at the centre of the 24 x 24 view, so it takes
    // the same path as a user's click. Needs showStatusItem() first, since there is no item window
    // before that.
    void clickStatusItem(std::uint64_t modifiers = 0) {
        auto window = controller->statusItem()->window();
        window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {{12, 12}, modifiers}));
    }
    static bool inMenuBar(const kit::Ref<kit::StatusItem>& item) {
        const auto& items = kit::StatusBar::systemStatusBar()->items();
        // Compares by identity, and a null item counts as not in the menu bar.
        return item && std::find(items.begin(), items.end(), item) != items.end();
    }

    kit::Ref<VNTMainPanelWindowController> controller;

private:
    std::vector<kit::Ref<kit::Screen>> savedScreens_;
    std::uint64_t savedAvailability_ = 0;
};

TEST_F(MainPanelTest, PanelWindowFloatsTransparentAboveTheMenuBar) {
    auto window = panel();
    EXPECT_EQ(window->level(), 101);
    EXPECT_FALSE(window->isOpaque());
    EXPECT_EQ(window->backgroundColor(), kit::Color::clear());
    EXPECT_TRUE(window->acceptsMouseMovedEvents());
    EXPECT_TRUE(window->canBecomeKeyWindow()) << "borderless, yet it takes key status";
    EXPECT_EQ(window->delegate(), controller);
    EXPECT_TRUE(controller->panelViewController());
    EXPECT_EQ(controller->statusItemView()->frame(), (kit::Rect{0, 0, 24, 24}));
    EXPECT_FALSE(controller->statusItem()) << "adding the item at start is the application's job";
}

TEST_F(MainPanelTest, PanelOpensBelowTheItemWithTheArrowAtTheItemsCentre) {
    struct Case {
        const char* name;
        double itemX;
        double panelX;
    };
    // The menu bar's items lie from 1416 leftwards; the visible frame ends at 1440, so the
    // panel's right edge may reach 1432.
    for (const Case& c : {Case{"item at the screen's right edge", 1416, 1432 - kWidth},
                          Case{"item in the middle", 700, 712 - kWidth / 2}}) {
        SCOPED_TRACE(c.name);
        auto item = showStatusItem();
        // The item is placed by hand, so the expected numbers do not depend on where the status
        // bar puts it. Its bottom at 876 is where the panel's top must lie.
        item->window()->setFrame({c.itemX, 876, 24, 24}, true);
        clickStatusItem();
        EXPECT_TRUE(controller->isVisible());
        EXPECT_TRUE(panel()->isVisible());
        EXPECT_TRUE(panel()->isKeyWindow());
        EXPECT_EQ(panel()->frame(), (kit::Rect{c.panelX, 876 - kHeight, kWidth, kHeight}));
        EXPECT_DOUBLE_EQ(panel()->alphaValue(), 1.0);
        EXPECT_EQ(background()->arrowX(), long(c.itemX + 12 - c.panelX));
        // The panel grows out of the item's rectangle below it, from transparent.
        const auto& changes = panel()->animatedChanges();
        ASSERT_GE(changes.size(), 2u);
        const auto& frames = panel()->frameChanges();
        ASSERT_GE(frames.size(), 2u);
        // The last frame change is the final place, so the one before it is the start of the
        // animation: the item's own rectangle moved down by its height, 876 - 24 = 852.
        EXPECT_EQ(frames[frames.size() - 2].frame, (kit::Rect{c.itemX, 852, 24, 24}));
        EXPECT_EQ(changes[changes.size() - 1].key, "alphaValue");
        const auto& activations = kit::Application::shared()->activationRequests();
        ASSERT_GE(activations.size(), 2u);
        // Requests from the earlier round are still in the list, so only the last two are
        // compared.
        EXPECT_EQ(std::vector<bool>(activations.end() - 2, activations.end()), (std::vector<bool>{false, true}));

        controller->setIsVisible(false);
        kit::Clock::advance(1s);
        // The panel has to be ordered out and the icon removed before the next round, which then
        // starts from a hidden panel and adds its own item.
        ASSERT_TRUE(pumpUntil([&] { return !panel()->isVisible(); }));
        controller->removeIconFromMenubar();
    }
}

TEST_F(MainPanelTest, ShiftClickOpensSlowly) {
    struct Case {
        const char* name;
        std::uint64_t modifiers;
        double duration;
    };
    using namespace kit;
    const std::uint64_t deviceBits = 0x0102;  // device-dependent bits never count
    showStatusItem();
    // Only shift alone or shift with option gives the slow second. Control, command or even caps
    // lock beside shift brings back 0.1, so the other modifiers are compared as well and not just
    // the shift bit. The device bits are masked out first: shift with 0x0102 still counts as shift
    // alone.
    for (const Case& c : {Case{"plain click", 0, 0.1}, Case{"shift", kEventModifierFlagShift | deviceBits, 1.0},
                          Case{"shift and option", kEventModifierFlagShift | kEventModifierFlagOption, 1.0},
                          Case{"shift and control", kEventModifierFlagShift | kEventModifierFlagControl, 0.1},
                          Case{"shift and command", kEventModifierFlagShift | kEventModifierFlagCommand, 0.1},
                          Case{"shift with caps lock", kEventModifierFlagShift | kEventModifierFlagCapsLock, 0.1}}) {
        SCOPED_TRACE(c.name);
        clickStatusItem(c.modifiers);
        ASSERT_TRUE(controller->isVisible());
        const auto& changes = panel()->animatedChanges();
        // Opening animates two things, the frame and the transparency. Both must last equally
        // long, or the panel would finish growing before or after it finished fading in.
        ASSERT_GE(changes.size(), 2u);
        EXPECT_DOUBLE_EQ(changes[changes.size() - 1].duration, c.duration);
        EXPECT_DOUBLE_EQ(changes[changes.size() - 2].duration, c.duration);
        // The clock is not advanced in this loop, so the delayed order-out of this close is not
        // yet due when the next round opens the panel again.
        clickStatusItem();  // closes
        EXPECT_FALSE(controller->isVisible());
    }
    // Opened from code, outside any event: the quick duration.
    controller->setIsVisible(true);
    EXPECT_DOUBLE_EQ(panel()->animatedChanges().back().duration, 0.1);
}

TEST_F(MainPanelTest, CloseFadesAndOrdersOutAfterTheDelayUnlessOpenedAgain) {
    showStatusItem();
    controller->setIsVisible(true);
    controller->setIsVisible(false);
    // The controller counts as hidden as soon as the close begins, while the window itself stays
    // visible until the delayed order-out.
    EXPECT_FALSE(controller->isVisible());
    const auto& fade = panel()->animatedChanges().back();
    EXPECT_EQ(fade.key, "alphaValue");
    EXPECT_DOUBLE_EQ(fade.alphaValue, 0);
    EXPECT_DOUBLE_EQ(fade.duration, 0.2);

    // The two advances bracket the order-out: not yet at 350 ms, done once 450 ms have passed.
    // Both lie beyond the 0.2 second fade, so the window does not vanish halfway through it.
    kit::Clock::advance(350ms);
    drainMainRunLoop();
    EXPECT_TRUE(panel()->isVisible()) << "still fading";
    kit::Clock::advance(100ms);
    ASSERT_TRUE(pumpUntil([&] { return !panel()->isVisible(); }));

    // Opened again before the order-out of a close: the panel stays. A hop queued the same
    // way but due later tells when the close's hop has had its turn.
    controller->setIsVisible(true);
    controller->setIsVisible(false);
    controller->setIsVisible(true);
    bool later = false;
    // The marker is due at 500 ms, after the 450 ms by which a close orders out. Without it, a
    // visible panel could just mean that the old close had not reached the main thread yet.
    kit::DispatchQueue::global().after(500ms, [&later] {
        VantoraUtils::performAction(kit::Thread::mainThread(), [&later] { later = true; }, false);
    });
    kit::Clock::advance(1s);
    ASSERT_TRUE(pumpUntil([&] { return later; }));
    drainMainRunLoop();
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(MainPanelTest, LosingKeyStatusOrClosingHidesThePanel) {
    showStatusItem();
    controller->setIsVisible(true);
    auto other = kit::make<kit::Window>();
    // Making another window key takes key status from the panel, which is what a click elsewhere
    // does.
    other->makeKeyAndOrderFront();
    EXPECT_FALSE(controller->isVisible());

    controller->setIsVisible(true);
    // The clock does not move here: closing the window hides it at once, without the delay that
    // setIsVisible(false) has.
    panel()->close();
    EXPECT_FALSE(controller->isVisible());
    EXPECT_FALSE(panel()->isVisible());
    other->orderOut();
}

TEST_F(MainPanelTest, StatusItemFollowsTheMenuBarBit) {
    auto preferences = VNTPreferences::shared();
    preferences->setAvailability(kDock);
    EXPECT_FALSE(controller->statusItem()) << "the bit was set before: removing nothing adds nothing";
    // Setting the bit makes the controller add the item by itself, with no call from the test.
    preferences->setAvailability(kMenuBar | kDock);
    auto item = controller->statusItem();
    ASSERT_TRUE(item);
    EXPECT_TRUE(inMenuBar(item));
    EXPECT_EQ(item->view(), controller->statusItemView());
    EXPECT_EQ(controller->statusItemView()->statusItem(), item);
    EXPECT_DOUBLE_EQ(item->length(), 24);

    preferences->setAvailability(kMenuBar);  // the Dock bit alone
    // The same item must remain, not an equal new one: a change of the Dock bit leaves the icon in
    // place.
    EXPECT_EQ(controller->statusItem(), item);
    preferences->setAvailability(kDock);
    // The test's own reference keeps the old item alive, so its absence from the bar can still be
    // checked after the controller has let go of it.
    EXPECT_FALSE(inMenuBar(item));
    EXPECT_FALSE(controller->statusItem());

    preferences->setAvailability(kMenuBar);
    // A new item was made after the removal, so the reference is fetched again before the
    // controller is destroyed.
    item = controller->statusItem();
    EXPECT_TRUE(inMenuBar(item));
    controller.reset();
    EXPECT_FALSE(inMenuBar(item)) << "the item goes with its controller";
}

TEST_F(MainPanelTest, MainViewGoesIntoTheContainerWithItsMenuButton) {
    const auto makeMain = [] {
        auto main = kit::make<VNTMainViewController>();
        main->setViewLoader([](kit::ViewController& loading) -> kit::Ref<kit::View> {
            auto root = kit::make<kit::View>(kit::Rect{0, 0, 100, 100});
            auto button = kit::make<kit::Button>(kit::Rect{0, 0, 24, 24});
            // The button starts hidden, so finding it visible later proves that the panel's
            // controller showed it.
            button->setHidden(true);
            root->addSubview(button);
            dynamic_cast<VNTMainViewController&>(loading).setButtonShowMainMenu(button);
            return root;
        });
        return main;
    };
    auto container = controller->panelViewController()->containerView();
    auto first = makeMain();
    controller->setMainController(first);
    EXPECT_EQ(controller->mainController(), first);
    EXPECT_EQ(first->view()->superview(), container);
    // The view was loaded at 100 x 100 and must take on the container's size, 360 x 472. The width
    // flag then lets it follow when the container is resized.
    EXPECT_EQ(first->view()->frame(), container->bounds());
    EXPECT_NE(first->view()->autoresizingMask() & kit::kViewWidthSizable, 0u);
    EXPECT_FALSE(first->buttonShowMainMenu()->isHidden());

    auto second = makeMain();
    controller->setMainController(second);
    EXPECT_EQ(first->view()->superview(), nullptr);
    // The container holds exactly the new view, so a swap replaces the old one instead of stacking
    // on top of it.
    EXPECT_EQ(container->subviews(), (std::vector<kit::Ref<kit::View>>{second->view()}));

    // The panel keeps its controller as the window's delegate while the main view shows.
    controller->setIsVisible(true);
    EXPECT_EQ(panel()->delegate(), controller);
}

}  // namespace
