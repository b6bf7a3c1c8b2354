#pragma once

#include "Utilities/ui/VNTStoryboardSegue.h"
#include "appkit/WindowController.h"

// Shows the preferences window from the compose panel. Nothing else holds a window
// controller that a segue shows, so the segue keeps the one preferences window it showed
// last; showing it again closes the earlier window first. Main thread only.
class ShowPreferencesSegue : public VNTStoryboardSegue {
public:
    using VNTStoryboardSegue::VNTStoryboardSegue;

    void perform() override;

    // The preferences window shown last; none before the first.
    static kit::Ref<kit::WindowController> shownWindowController();

private:
    static kit::Ref<kit::WindowController>& shown();
};
