#pragma once

#include "Utilities/ui/NSWindowControllerShowContentSegue.h"

// Shows the new content and animates the window from its old frame to the frame the new
// content gives it.
class NSWindowControllerShowContentAnimatedSegue : public NSWindowControllerShowContentSegue {
public:
    using NSWindowControllerShowContentSegue::NSWindowControllerShowContentSegue;

    void perform() override;
};
