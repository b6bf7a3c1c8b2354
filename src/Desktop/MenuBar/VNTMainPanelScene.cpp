/*
 * Registers a factory that builds the menu-bar panel in code when its scene is asked for. The
 * factory returns the window controller with loaders attached, so the panel, its background and
 * the container are made when the window and the view are loaded. The reachability dot is added at
 * once, because it belongs to the status item's view and not to the panel.
 */
#include "Desktop/MenuBar/VNTMainPanelScene.h"

#include "Desktop/MenuBar/VNTMainPanel.h"
#include "Desktop/MenuBar/VNTMainPanelBackgroundView.h"
#include "Desktop/MenuBar/VNTMainPanelViewController.h"
#include "Desktop/MenuBar/VNTMainPanelWindowController.h"
#include "Desktop/MenuBar/VNTNetworkStatusView.h"
#include "appkit/Storyboard.h"
#include "appkit/StoryboardScene.h"

void VNTMainPanelScene::registerScene(const std::string& bundleKey, const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTMainPanelWindowController>(kit::fromInterfaceFile);
        controller->setWindowLoader([](kit::WindowController&) -> kit::Ref<kit::Window> {
            // The outline's width on each side and the arrow above the container.
            const double border = VNTMainPanelBackgroundView::kLineWidth;
            const double width = kContentWidth + 2 * border;
            // With an outline of 2 and an arrow of 8 the panel measures 364 by 432. The container
            // starts at 2, 2 and ends at a height of 422, which leaves 10 points above it for the
            // arrow and the outline.
            const double height = kContentHeight + 2 * border + VNTMainPanelBackgroundView::kArrowHeight;
            auto panel = kit::make<VNTMainPanel>(kit::Rect{0, 0, width, height});
            auto content = kit::make<VNTMainPanelViewController>();
            content->setViewLoader([=](kit::ViewController& loading) -> kit::Ref<kit::View> {
                auto background = kit::make<VNTMainPanelBackgroundView>(kit::Rect{0, 0, width, height});
                background->setFillColor(kit::Color::named("windowBackgroundColor"));
                background->setStrokeColor(kit::Color::named("separatorColor"));
                auto container = kit::make<kit::View>(kit::Rect{border, border, kContentWidth, kContentHeight});
                background->addSubview(container);
                // Works on the controller passed in; a loader that captured its own controller
                // strongly would keep it alive.
                dynamic_cast<VNTMainPanelViewController&>(loading).setContainerView(container);
                return background;
            });
            panel->setContentViewController(content);
            return panel;
        });
        if (auto item = controller->statusItemView()) {
            const kit::Rect bounds = item->bounds();
            // In a 24 by 22 view with its origin at zero, the dot's origin is 17, 15.
            auto dot = kit::make<VNTNetworkStatusView>(
                kit::Rect{bounds.maxX() - kDotSize, bounds.maxY() - kDotSize, kDotSize, kDotSize});
            item->addSubview(dot);
            // Told when the file is loaded: it then reads the reachability and follows it.
            scene->keepObject(dot);
        }
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
}
