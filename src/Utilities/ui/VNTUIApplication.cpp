#include "Utilities/ui/VNTUIApplication.h"

kit::Ref<kit::Object> VNTUIApplication::actionSender() const {
    std::lock_guard lock(senderMutex_);
    return actionSender_;
}

bool VNTUIApplication::sendAction(const std::string& action, const kit::Ref<kit::Object>& target,
                                  const kit::Ref<kit::Object>& sender) {
    kit::Ref<kit::Object> outer;
    {
        std::lock_guard lock(senderMutex_);
        outer = std::exchange(actionSender_, sender);
    }
    bool taken = kit::Application::sendAction(action, target, sender);
    // An action sent while another one is dispatched hands the outer sender back.
    std::lock_guard lock(senderMutex_);
    actionSender_ = outer;
    return taken;
}
