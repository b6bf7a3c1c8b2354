#include "appkit/ActionTarget.h"

namespace kit {

bool ActionTarget::respondsToAction(const std::string& action) const { return actions_.contains(action); }

bool ActionTarget::performAction(const std::string& action, const Ref<Object>& sender) {
    auto it = actions_.find(action);
    if (it == actions_.end() || !respondsToAction(action)) {
        return false;
    }
    // A copy, so that a handler that registers actions cannot pull the running one away.
    auto handler = it->second;
    handler(sender);
    return true;
}

ActionTarget* ActionTarget::from(const Ref<Object>& object) { return dynamic_cast<ActionTarget*>(object.get()); }

void ActionTarget::registerAction(const std::string& action, ActionHandler handler) {
    actions_.insert_or_assign(action, std::move(handler));
}

}  // namespace kit
