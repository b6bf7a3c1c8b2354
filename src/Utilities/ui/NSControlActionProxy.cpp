/*
 * Puts itself between a control and its action: it saves the control's target and action, takes
 * their place, and passes each action on to both receivers. The targets are held weakly, so one
 * that has gone is skipped.
 */
#include "Utilities/ui/NSControlActionProxy.h"

#include "appkit/Application.h"

kit::Ref<NSControlActionProxy> NSControlActionProxy::controlActionProxyWithControl(
    const kit::Ref<kit::Control>& control, const kit::Ref<kit::Object>& target, const std::string& action) {
    auto proxy = kit::make<NSControlActionProxy>();
    proxy->target_ = target;
    proxy->action_ = action;
    if (control) {
        // Read before setTarget and setAction overwrite them.
        auto controlTarget = control->target();
        proxy->controlTarget_ = controlTarget;
        proxy->controlActionUsesChain_ = controlTarget == nullptr;
        proxy->controlAction_ = control->action();
        control->setTarget(proxy);
        control->setAction("onAction:");
    }
    return proxy;
}

void NSControlActionProxy::postInit() {
    kit::Object::postInit();
    registerAction("onAction:", [this](const kit::Ref<kit::Object>& sender) { onAction(sender); });
}

void NSControlActionProxy::onAction(const kit::Ref<kit::Object>& sender) {
    // Held for the dispatch: an action may drop the last other reference to the proxy.
    auto self = shared_from_this();
    // The added action goes first, so IXErrorLabel clears its old error before the button's own
    // action can set a new one.
    if (auto* receiver = kit::ActionTarget::from(target())) {
        receiver->performAction(action_, sender);
    }
    // The control had no action of its own, so there is nothing further to send.
    if (controlAction_.empty()) {
        return;
    }
    if (controlActionUsesChain_) {
        kit::Application::shared()->sendAction(controlAction_, nullptr, sender);
    } else if (auto* receiver = kit::ActionTarget::from(controlTarget())) {
        receiver->performAction(controlAction_, sender);
    }
}
