/*
 * Finds the next receiver of task events, trying a target controller's own parent link before it
 * climbs the general parent chain.
 */
#include "Framework/NSViewController+VantoraCommon.h"

#include "Framework/VNTTargetViewController.h"
#include "Utilities/ui/NSViewController+VantoraUtils.h"

namespace VantoraCommon {

kit::Ref<kit::ViewController> nextTargetViewController(const kit::Ref<kit::ViewController>& controller) {
    if (auto target = std::dynamic_pointer_cast<VNTTargetViewController>(controller)) {
        if (auto parent = target->parentTargetViewController()) {
            return parent;
        }
    }
    // Plain controllers between two target controllers are passed over.
    for (auto next = VantoraUtils::anyParentViewController(controller); next;
         next = VantoraUtils::anyParentViewController(next)) {
        // Testing for the protocol rather than VNTTargetViewController admits any controller class
        // that implements it.
        if (dynamic_cast<VNTTargetViewControllerProtocol*>(next.get())) {
            return next;
        }
    }
    return nullptr;
}

}  // namespace VantoraCommon
