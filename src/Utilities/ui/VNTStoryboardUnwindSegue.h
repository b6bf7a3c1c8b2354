#pragma once

#include "appkit/ActionTarget.h"
#include "Utilities/ui/VNTStoryboardSegue.h"

// A segue that goes back. Its source is the outlet an interface file sets, whatever it was
// made with; a control can trigger a segue object placed in a scene with the action
// "performAction:". Main thread only.
class VNTStoryboardUnwindSegue : public VNTStoryboardSegue, public kit::ActionTarget {
public:
    VNTStoryboardUnwindSegue(std::string identifier, kit::Ref<kit::Object> source, kit::Ref<kit::Object> destination);

    // A segue back to the controller, with no source, that does nothing itself when performed.
    template <class T = VNTStoryboardUnwindSegue>
    static kit::Ref<T> unwindSegueWithDestination(const kit::Ref<kit::Object>& destination) {
        auto segue = kit::make<T>("", destination, destination);
        segue->setPerformHandler([] {});
        return segue;
    }

    kit::Ref<kit::Object> sourceControllerOutlet() const { return sourceControllerOutlet_.lock(); }
    void setSourceControllerOutlet(const kit::Ref<kit::Object>& controller) { sourceControllerOutlet_ = controller; }
    kit::Ref<kit::Object> sourceController() const override { return sourceControllerOutlet(); }

    // The inherited perform; then a destination of this system that no segue controller has
    // told yet (the source is not one of this system's controllers) hears disappearingSegue.
    void perform() override;
    void performAction(const kit::Ref<kit::Object>& sender);

    // Set when a segue controller classified the segue: the destination's chain has heard
    // the disappearing hook then, and must not hear it a second time.
    bool isChainTold() const { return chainTold_; }
    void setChainTold() { chainTold_ = true; }

private:
    kit::WeakRef<kit::Object> sourceControllerOutlet_;
    bool chainTold_ = false;
};
