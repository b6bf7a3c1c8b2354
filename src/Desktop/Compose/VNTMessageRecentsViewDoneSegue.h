#pragma once

#include "Utilities/ui/VNTStoryboardUnwindSegue.h"

// Done in the recent-uploads picker: the sheet closes, then the picker's selection is
// applied after the current event (its `done`, which the compose window answers). It does
// not perform as its base does.
class VNTMessageRecentsViewDoneSegue : public VNTStoryboardUnwindSegue {
public:
    using VNTStoryboardUnwindSegue::VNTStoryboardUnwindSegue;

    void perform() override;
};
