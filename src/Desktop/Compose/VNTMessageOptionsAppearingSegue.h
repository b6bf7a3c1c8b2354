#pragma once

#include "appkit/StoryboardSegue.h"

// Brings the desktop's message options into the message compose window: the compose view
// then ends where the options panel's separator line begins (trailing edge to leading edge,
// at a priority below required so that the window's own size limits win).
class VNTMessageOptionsAppearingSegue : public kit::StoryboardSegue {
public:
    using kit::StoryboardSegue::StoryboardSegue;

    void perform() override;
};
