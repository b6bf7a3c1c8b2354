/*
 * Follows the parent and responder chains of a view controller to find related controllers, and
 * adds a child only where it is not one yet. A null controller yields null or no action. The text
 * field helpers ignore their controller and pass the view on.
 */
#include "Utilities/ui/NSViewController+VantoraUtils.h"

#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/VNTViewController.h"

namespace VantoraUtils {

kit::Ref<kit::ViewController> ancestorViewController(const kit::Ref<kit::ViewController>& controller) {
    auto top = controller;
    while (top) {
        auto parent = top->parentViewController();
        if (!parent) {
            break;
        }
        // Moves only to a parent that exists, so the loop ends on the last controller of the chain
        // and not on null.
        top = parent;
    }
    return top;
}

kit::Ref<kit::ViewController> anyParentViewController(const kit::Ref<kit::ViewController>& controller) {
    if (!controller) {
        return nullptr;
    }
    if (auto parent = controller->parentViewController()) {
        return parent;
    }
    // Asked only when there is no real parent, so a real parent wins over the segue parent.
    if (auto own = std::dynamic_pointer_cast<VNTViewController>(controller)) {
        return own->segueParentViewController();
    }
    return nullptr;
}

kit::Ref<kit::WindowController> windowController(const kit::Ref<kit::ViewController>& controller) {
    for (kit::Ref<kit::Responder> responder = controller; responder; responder = responder->nextResponder()) {
        if (auto found = std::dynamic_pointer_cast<kit::WindowController>(responder)) {
            return found;
        }
    }
    return nullptr;
}

void addChildViewControllerIfNo(const kit::Ref<kit::ViewController>& controller,
                                const kit::Ref<kit::ViewController>& child) {
    // A child that has another parent passes this test too and is handed to
    // addChildViewController.
    if (controller && child && child->parentViewController() != controller) {
        controller->addChildViewController(child);
    }
}

bool becomeFirstResponderNextTextField(const kit::Ref<kit::ViewController>&, const kit::Ref<kit::View>& view) {
    return VantoraUtils::becomeFirstResponderNextTextField(view);
}

bool becomeFirstResponderNextTextFieldRecursively(const kit::Ref<kit::ViewController>&,
                                                  const kit::Ref<kit::View>& view) {
    return VantoraUtils::becomeFirstResponderNextTextFieldRecursively(view);
}

}  // namespace VantoraUtils
