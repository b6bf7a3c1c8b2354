/*
 * Checks where status items land in the menu bar. Items fill it from the screen's right edge
 * leftwards in the order they were made, whichever gets its view first, and an item has a window
 * once it has a view.
 */
#include "AppKitTestSupport.h"
#include "appkit/Screen.h"
#include "appkit/StatusBar.h"
#include "appkit/View.h"

namespace {

using kit::testing::InterfaceTest;

TEST_F(InterfaceTest, StatusItemViewsSitInTheMenuBarFromTheRightEdgeLeftwards) {
    auto screen = kit::Screen::mainScreen();
    ASSERT_TRUE(screen);
    const kit::Rect frame = screen->frame();
    auto bar = kit::StatusBar::systemStatusBar();
    auto first = bar->statusItemWithLength(30);
    auto second = bar->statusItemWithLength(24);
    EXPECT_FALSE(first->window()) << "no view, no place to hold it";

    auto view = kit::make<kit::View>();
    second->setView(view);
    first->setView(kit::make<kit::View>());
    ASSERT_TRUE(second->window());
    EXPECT_EQ(view->window(), second->window());
    EXPECT_EQ(first->window()->frame(), (kit::Rect{frame.maxX() - 30, frame.maxY() - 24, 30, 24}));
    // The x is the right edge less both lengths, 30 + 24 = 54, although this item got its view
    // before the first one did.
    EXPECT_EQ(second->window()->frame(), (kit::Rect{frame.maxX() - 54, frame.maxY() - 24, 24, 24}));
    EXPECT_EQ(view->frame(), (kit::Rect{0, 0, 24, 24}));

    // The items to the left move right when one goes.
    bar->removeStatusItem(first);
    EXPECT_EQ(second->window()->frame(), (kit::Rect{frame.maxX() - 24, frame.maxY() - 24, 24, 24}));
    bar->removeStatusItem(second);
    EXPECT_TRUE(bar->items().empty());
}

}  // namespace
