/*
 * Opens a popover from a small view in a real window and checks which kind of Qt window it becomes
 * and what closes it. SetUp builds the model objects without showing them; a test shows the main
 * window first, then showPopover() opens the popover and flushes a frame so that the presenter has
 * a widget for it. The delegate's flag decides whether a click outside may close it.
 */
#include <QTest>

#include "PresenterTestSupport.h"
#include "appkit/Popover.h"
#include "appkit/ViewController.h"

namespace kit::qt::testing {
namespace {

// Keeps the popover open while it says no.
class Keeper : public PopoverDelegate {
public:
    bool popoverShouldClose(const Ref<Popover>&) override { return allowClose; }
    bool allowClose = true;
};

class PopoverPresenterTest : public PresenterTest {
protected:
    void SetUp() override {
        window->contentView()->addSubview(anchor);
        content->setView(make<View>(Rect{0, 0, 200, 120}));
        popover->setContentViewController(content);
        popover->setBehavior(PopoverBehavior::Transient);
        popover->setDelegate(keeper);
    }
    void TearDown() override {
        // A test can end with the popover still open, so it is closed before the base class tears
        // down.
        popover->close();
        PresenterTest::TearDown();
    }
    QWidget* showPopover() {
        popover->showRelativeToRect(anchor->bounds(), anchor, kRectEdgeMinY);
        presenter().flushFrame();
        return presenter().widgetForWindow(popover->window());
    }

    Ref<Window> window = make<Window>(Rect{100, 300, 400, 300});
    Ref<View> anchor = make<View>(Rect{180, 250, 40, 30});
    Ref<ViewController> content = make<ViewController>();
    Ref<Popover> popover = make<Popover>();
    std::shared_ptr<Keeper> keeper = std::make_shared<Keeper>();
};

TEST_F(PopoverPresenterTest, ATransientPopoverIsAPopUpUnderItsViewThatClosesOnAClickOutside) {
    auto* main = show(window);
    auto* shown = showPopover();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowType(), Qt::Popup);
    // Under the view, centred on it.
    QRect anchorOnScreen(main->mapToGlobal(presenter().rectInWidget(anchor).topLeft()),
                         presenter().rectInWidget(anchor).size());
    // QRect::bottom() is top + height - 1, so + 1 gives the first row below the view: with top 20
    // and height 30, bottom() is 49 and the popover starts at 50.
    EXPECT_EQ(shown->geometry().top(), anchorOnScreen.bottom() + 1);
    EXPECT_EQ(shown->geometry().center().x(), anchorOnScreen.center().x());

    keeper->allowClose = false;
    // The point is relative to the popover's own widget, so it lies outside; Qt also sends a popup
    // the presses made outside it.
    QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    EXPECT_TRUE(popover->isShown());
    EXPECT_TRUE(shown->isVisible());

    keeper->allowClose = true;
    QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    EXPECT_FALSE(popover->isShown());
    // The model is closed already; the widget is looked up after a frame has carried that over.
    presenter().flushFrame();
    EXPECT_EQ(presenter().widgetForWindow(popover->window()), nullptr);
}

TEST_F(PopoverPresenterTest, APopoverTheApplicationClosesStaysAPlainWindow) {
    popover->setBehavior(PopoverBehavior::ApplicationDefined);
    show(window);
    auto* shown = showPopover();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->windowType(), Qt::Popup);
}

}  // namespace
}  // namespace kit::qt::testing
