/*
 * Checks how the main window's controller finds the main view in its window's content and swaps it
 * for another. Both tests supply the window through a loader and call window() before they ask for
 * mainController(), because the answer depends on the content controller which the loader
 * installed.
 */
#include "Desktop/Main/VNTMainWindowController.h"
#include "MainViewTestSupport.h"
#include "appkit/Window.h"

namespace {

TEST_F(MainViewTest, MainWindowShowsTheMainViewWithoutItsMenuButton) {
    auto first = makeMainView();
    auto controller = kit::make<VNTMainWindowController>(kit::fromInterfaceFile);
    controller->setWindowLoader([first](kit::WindowController&) {
        auto window = kit::make<kit::Window>();
        window->setContentViewController(first);
        return window;
    });
    auto window = controller->window();
    // No setMainController() call has been made yet, so the controller must have recognised the
    // loaded content by itself.
    EXPECT_EQ(controller->mainController(), first);
    EXPECT_TRUE(first->buttonShowMainMenu()->isHidden());
    EXPECT_EQ(window->contentView(), first->view());

    auto second = makeMainView();
    controller->setMainController(second);
    EXPECT_EQ(controller->mainController(), second);
    EXPECT_EQ(window->contentViewController(), second);
    EXPECT_EQ(window->contentView(), second->view());
    // A swap must detach the old view from its superview and its window.
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(first->view()->window(), nullptr);
    EXPECT_TRUE(second->buttonShowMainMenu()->isHidden());
}

TEST_F(MainViewTest, MainWindowWithOtherContentHasNoMainView) {
    auto content = kit::make<kit::ViewController>();
    auto controller = kit::make<VNTMainWindowController>(kit::fromInterfaceFile);
    controller->setWindowLoader([content](kit::WindowController&) {
        auto window = kit::make<kit::Window>();
        window->setContentViewController(content);
        return window;
    });
    auto window = controller->window();
    // A plain view controller is not a main view, so the answer is null.
    EXPECT_EQ(controller->mainController(), nullptr);
    EXPECT_EQ(window->contentViewController(), content) << "the content stays";
}

}  // namespace
