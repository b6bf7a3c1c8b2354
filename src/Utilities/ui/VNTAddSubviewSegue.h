#pragma once

#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "Utilities/ui/VNTAnimationGroup.h"
#include "Utilities/ui/VNTStoryboardSegue.h"

// Embeds the destination controller into the source: the destination becomes the source's
// child and its view fills a container view of the source, optionally animated in. The
// completion runs when the animation ends, or at once without one. Main thread only.
class VNTAddSubviewSegue : public VNTStoryboardSegue {
public:
    using VNTStoryboardSegue::VNTStoryboardSegue;

    // The view that receives the destination's view: the source controller's view here.
    virtual kit::Ref<kit::View> sourceView();
    void perform() override;
    // The animation of the added view; none here.
    virtual kit::Ref<VNTAnimationGroup> animateAppearance(const kit::Ref<kit::View>& view);
    // Runs the completion.
    virtual void animationCompleted();

protected:
    kit::Ref<kit::ViewController> sourceViewController() const;
    kit::Ref<kit::ViewController> destinationViewController() const;
    // The embedding steps, for subclasses that prepare the source first.
    void embed();
};
