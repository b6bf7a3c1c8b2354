#pragma once

#include "Utilities/ui/VNTStoryboardUnwindSegue.h"

// Submit of a file link's options window: hands the edit of the destination (the options
// view controller) to its list, then closes the destination's window. Main thread only.
class VNTFileLinkOptionsSubmitSegue : public VNTStoryboardUnwindSegue {
public:
    using VNTStoryboardUnwindSegue::VNTStoryboardUnwindSegue;

    void perform() override;
};
