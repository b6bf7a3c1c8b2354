#pragma once

#include "Utilities/ui/VNTErrorView.h"
#include "appkit/TableView.h"

// The error view of the desktop's list scenes.
namespace DesktopScene {

// An error view over a list, hidden until an error is shown: what failed, why, and a retry
// button.
kit::Ref<VNTErrorView> makeListErrorView();

// Fills the view of a list scene: the table scrolling over the whole view, its rows from the
// top, and a list error view over it, which it answers.
kit::Ref<VNTErrorView> addScrollingTableWithErrorView(const kit::Ref<kit::View>& view,
                                                     const kit::Ref<kit::TableView>& table);

}  // namespace DesktopScene
