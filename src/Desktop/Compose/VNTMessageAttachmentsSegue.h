#pragma once

#include "appkit/StoryboardSegue.h"

// Brings the attachments list into a compose window, which takes it as its attachments
// list.
class VNTMessageAttachmentsSegue : public kit::StoryboardSegue {
public:
    using kit::StoryboardSegue::StoryboardSegue;

    void perform() override;
};
