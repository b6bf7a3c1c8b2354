#pragma once

#include "appkit/ViewController.h"
#include "Utilities/ui/VNTAnimationGroup.h"
#include "Utilities/ui/VNTStoryboardUnwindSegue.h"

// Takes a controller embedded by a subview segue out again: out of its parent controller,
// and its view out of its superview. The controller is the segue's source (the outlet an
// interface file sets), or the top of its parent chain with unwindAncestor. Main thread only.
class VNTRemoveSubviewSegue : public VNTStoryboardUnwindSegue {
public:
    using VNTStoryboardUnwindSegue::VNTStoryboardUnwindSegue;

    bool unwindAncestor() const { return unwindAncestor_; }
    void setUnwindAncestor(bool value) { unwindAncestor_ = value; }

    virtual kit::Ref<kit::ViewController> removingViewController() const;
    // Removes the controller, then seguePerformed and the completion. The inherited
    // unwind perform does not run.
    void perform() override;
    // Hook after the removal, empty here.
    virtual void seguePerformed() {}

protected:
    // The source controller's view, which the animated subclasses animate out.
    kit::Ref<kit::View> sourceView() const;
    // Runs the removal once the animation ends; at once when there is no animation (a view
    // without a layer never ends one).
    void removeAfter(const kit::Ref<VNTAnimationGroup>& animation);

private:
    bool unwindAncestor_ = false;
};
