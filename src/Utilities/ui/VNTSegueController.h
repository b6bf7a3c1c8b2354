#pragma once

#include "appkit/StoryboardSegue.h"
#include "appkit/ViewController.h"
#include "Utilities/ui/VNTSegueControllerProtocol.h"

// The segue bookkeeping of one view controller: it classifies every segue its controller
// takes part in as appearing or disappearing, tells the controller, and records the segue
// parent of the controllers its controller embeds. It holds its controller and the segue
// parent weakly, so a parent that goes away reads as none. Main thread only.
class VNTSegueController : public kit::Object {
public:
    // The controller must adopt VNTSegueControllerProtocol.
    static kit::Ref<VNTSegueController> segueControllerWithController(const kit::Ref<kit::ViewController>& controller);

    kit::Ref<kit::ViewController> controller() const { return controller_.lock(); }
    kit::Ref<kit::ViewController> segueParentViewController() const { return segueParent_.lock(); }
    void setSegueParentViewController(const kit::Ref<kit::ViewController>& parent) { segueParent_ = parent; }

    // Classifies the segue, records the destination's segue parent for an appearing segue of
    // the owner, lets the destination, the owner and the owner's window controller prepare
    // it, and sends the owner the hook of the kind unless the destination's own hook climbs
    // up to it.
    void prepareForSegue(const kit::Ref<kit::StoryboardSegue>& segue, const kit::Ref<kit::Object>& sender);
    // Prepares the segue as above, then performs it.
    void performSegue(const kit::Ref<kit::StoryboardSegue>& segue, const kit::Ref<kit::Object>& sender);

    // Pass the segue on to the segue parent; the climb ends at a parent that is not one of
    // this system's controllers.
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue);
    void disappearingSegue(const kit::Ref<kit::StoryboardSegue>& segue);

    // The owner lies above the controller on its chain of segue parents (a controller is not
    // its own ancestor).
    bool isSegueAncestorOfController(const kit::Ref<kit::Object>& controller) const;

private:
    VNTSegueControllerProtocol* owner() const;

    kit::WeakRef<kit::ViewController> controller_;
    kit::WeakRef<kit::ViewController> segueParent_;
};
