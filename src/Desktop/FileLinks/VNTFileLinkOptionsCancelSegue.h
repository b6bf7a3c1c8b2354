#pragma once

#include "Utilities/ui/VNTStoryboardUnwindSegue.h"

// Cancel of a file link's options window: closes the window of the destination (the
// options view controller) and sends nothing. Main thread only.
class VNTFileLinkOptionsCancelSegue : public VNTStoryboardUnwindSegue {
public:
    using VNTStoryboardUnwindSegue::VNTStoryboardUnwindSegue;

    void perform() override;
};
