#pragma once

#include "Utilities/ui/VNTAddSubviewSegue.h"

// Takes every child controller of the source out (with its view), then embeds the
// destination, so the destination is the source's only child.
class VNTReplaceSubviewSegue : public VNTAddSubviewSegue {
public:
    using VNTAddSubviewSegue::VNTAddSubviewSegue;

    void perform() override;
};
