/*
 * Looks up who would take the item's action and enables the item from the answer; without an
 * action its state stays as it was.
 */
#include "appkit/ToolbarItem.h"

#include "appkit/Application.h"

namespace kit {

void ToolbarItem::validate() {
    if (action_.empty()) {
        return;
    }
    auto receiver = Application::shared()->targetForAction(action_, target(), shared_from_this());
    bool enabled = receiver != nullptr;
    if (auto* actionTarget = ActionTarget::from(receiver)) {
        // A receiver that gives no answer counts as agreeing.
        enabled = actionTarget->validateUserInterfaceItem(shared_from_this()).value_or(true);
    }
    setEnabled(enabled);
}

}  // namespace kit
