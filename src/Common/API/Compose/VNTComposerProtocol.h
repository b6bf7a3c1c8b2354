#pragma once

#include "appkit/StoryboardSegue.h"
#include "Common/API/VNTTargetCompose.h"

// The rules of one kind of compose window: when Send may be pressed and the task that a
// press starts. The compose view controller holds its composer under this type.
class VNTComposerProtocol {
public:
    virtual ~VNTComposerProtocol() = default;

    virtual bool canCompose() const = 0;
    // A new, independent send task; none when there is nothing to send from.
    virtual kit::Ref<VNTTargetCompose> composeOperation() = 0;
    // Told of every segue that brings a controller into the compose view; a composer that
    // follows none ignores it.
    virtual void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {}
};
