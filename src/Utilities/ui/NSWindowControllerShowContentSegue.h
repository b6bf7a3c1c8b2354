#pragma once

#include "appkit/StoryboardSegue.h"

// Makes the destination the content controller of the source window controller.
class NSWindowControllerShowContentSegue : public kit::StoryboardSegue {
public:
    using kit::StoryboardSegue::StoryboardSegue;

    void perform() override;
};
