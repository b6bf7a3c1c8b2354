#pragma once

#include "Utilities/ui/VNTTabsSegue.h"

// The switch to the file-links tab: the destination's list takes the shared file-link
// storage as its cache, then the tab switches. Main thread only.
class VNTFileLinksSegue : public VNTTabsSegue {
public:
    using VNTTabsSegue::VNTTabsSegue;

    void perform() override;
};
