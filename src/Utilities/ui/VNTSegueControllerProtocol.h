#pragma once

#include "appkit/StoryboardSegue.h"
#include "appkit/ViewController.h"

class VNTSegueController;

// A view controller that keeps its own record of which controller brought it in through a
// segue. The segue classification tests controllers for this interface, not for a class.
class VNTSegueControllerProtocol {
public:
    virtual ~VNTSegueControllerProtocol() = default;

    // Something is brought in by the segue; the hook climbs the chain of segue parents.
    virtual void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) = 0;
    // Something is taken away or the user goes back; the hook climbs the chain as well.
    virtual void disappearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) = 0;
    // Where a controller prepares a segue it takes part in.
    virtual void prepareSuperForSegue(const kit::Ref<kit::StoryboardSegue>& segue,
                                      const kit::Ref<kit::Object>& sender) = 0;
    // The controller that embedded this one through a segue; none.
    virtual kit::Ref<kit::ViewController> segueParentViewController() const = 0;
    virtual kit::Ref<VNTSegueController> segueController() const = 0;
};
