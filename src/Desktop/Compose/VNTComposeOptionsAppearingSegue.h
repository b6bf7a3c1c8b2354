#pragma once

#include "appkit/StoryboardSegue.h"

// Brings the desktop's message compose options panel into the message options: the
// authorization controls drawn in the panel become the message options controller's own,
// so that it drives them, and their actions go to it.
class VNTComposeOptionsAppearingSegue : public kit::StoryboardSegue {
public:
    using kit::StoryboardSegue::StoryboardSegue;

    void perform() override;
};
