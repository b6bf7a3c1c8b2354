/*
 * Builds in code the views and row colours that list scenes share. addScrollingTableWithErrorView
 * gets its error view from makeListErrorView and returns it, so that the caller can connect it to
 * its controller.
 */
#include "Desktop/Lists/VNTErrorView+DesktopScene.h"

#include <vector>

#include "appkit/Button.h"
#include "appkit/ScrollView.h"
#include "appkit/TextField.h"

namespace DesktopScene {

kit::Ref<VNTErrorView> makeListErrorView() {
    auto errorView = kit::make<VNTErrorView>(kit::Rect{20, 160, 280, 80});
    auto what = kit::TextField::labelWithString("");
    what->setFrame({0, 50, 280, 20});
    auto why = kit::TextField::labelWithString("");
    why->setFrame({0, 28, 280, 20});
    auto retry = kit::Button::buttonWithTitle("Retry", nullptr, "");
    retry->setFrame({100, 0, 80, 24});
    for (const auto& subview : std::vector<kit::Ref<kit::View>>{what, why, retry}) {
        errorView->addSubview(subview);
    }
    // Adding the subviews only places them; these setters tell the error view which label holds
    // what failed, which holds why, and which button retries.
    errorView->setWhatLabel(what);
    errorView->setWhyLabel(why);
    errorView->setRetryButton(retry);
    errorView->setHidden(true);
    return errorView;
}

kit::Ref<VNTErrorView> addScrollingTableWithErrorView(const kit::Ref<kit::View>& view,
                                                     const kit::Ref<kit::TableView>& table) {
    auto errorView = makeListErrorView();
    // The scroll view starts at the view's present size, and its mask makes it follow later
    // changes.
    auto scroll = kit::make<kit::ScrollView>(view->bounds());
    scroll->setAutoresizingMask(kit::kViewWidthSizable | kit::kViewHeightSizable);
    scroll->setHasVerticalScroller(true);
    table->setAutoresizingMask(kit::kViewWidthSizable | kit::kViewHeightSizable);
    scroll->setDocumentView(table);
    view->addSubview(scroll);
    // Added after the scroll view, so that it lies above the table; the other way round the table
    // would cover it.
    view->addSubview(errorView);
    return errorView;
}

kit::Ref<VNTTableRowConfiguration> makeRowConfiguration() {
    auto configuration = kit::make<VNTTableRowConfiguration>();
    configuration->setFillColorSelected(kit::Color::named("selectedContentBackgroundColor"));
    configuration->setFillColorNotEmphasized(kit::Color::named("unemphasizedSelectedContentBackgroundColor"));
    configuration->setStrokeColorHighlighted(kit::Color::named("controlAccentColor"));
    configuration->setHorizontalInset(1);
    configuration->setVerticalInset(1);
    return configuration;
}

}  // namespace DesktopScene
