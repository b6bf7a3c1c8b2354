#pragma once

#include "Utilities/ui/VNTReplaceSubviewSegue.h"

// Swaps the view shown in the compose panel and sizes the panel's window to the new view,
// keeping the window's origin: the frame is set before the swap and again after it. A
// source view in no window changes nothing. Main thread only.
class ShowViewSegue : public VNTReplaceSubviewSegue {
public:
    using VNTReplaceSubviewSegue::VNTReplaceSubviewSegue;

    void perform() override;
};
