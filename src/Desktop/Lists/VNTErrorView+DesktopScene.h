#pragma once

#include "Utilities/ui/VNTErrorView.h"
#include "Utilities/ui/VNTTableRowConfiguration.h"
#include "appkit/TableView.h"

// The error view and the row colours of the desktop's list scenes.
namespace DesktopScene {

// How the rows of a list draw selection and highlight: the system's selection colours
// (the accent colour while the list has the focus, a muted one otherwise; each shows its
// text readably in light and dark themes) and the accent colour around a row whose menu
// is open.
kit::Ref<VNTTableRowConfiguration> makeRowConfiguration();

// An error view over a list, hidden until an error is shown: what failed, why, and a retry
// button.
kit::Ref<VNTErrorView> makeListErrorView();

// Fills the view of a list scene: the table scrolling over the whole view, its rows from the
// top, and a list error view over it, which it answers.
kit::Ref<VNTErrorView> addScrollingTableWithErrorView(const kit::Ref<kit::View>& view,
                                                     const kit::Ref<kit::TableView>& table);

}  // namespace DesktopScene
