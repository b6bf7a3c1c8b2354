#pragma once

#include <string>

#include "appkit/ActionTarget.h"
#include "appkit/Control.h"

// Lets a second party hear a control's action: the proxy becomes the control's target and,
// on each action, sends its own action to its target and then the control's earlier action
// to the control's earlier target. A control whose earlier action had no target (an action
// for the responder chain) keeps reaching the chain. The control holds the proxy weakly, so
// the caller keeps it. Main thread only.
class NSControlActionProxy : public kit::Object, public kit::ActionTarget {
public:
    static kit::Ref<NSControlActionProxy> controlActionProxyWithControl(const kit::Ref<kit::Control>& control,
                                                                        const kit::Ref<kit::Object>& target,
                                                                        const std::string& action);
    void postInit() override;

    kit::Ref<kit::Object> target() const { return target_.lock(); }
    const std::string& action() const { return action_; }
    kit::Ref<kit::Object> controlTarget() const { return controlTarget_.lock(); }
    const std::string& controlAction() const { return controlAction_; }

    void onAction(const kit::Ref<kit::Object>& sender);

private:
    kit::WeakRef<kit::Object> target_;
    std::string action_;
    kit::WeakRef<kit::Object> controlTarget_;
    // The control's earlier action went through the responder chain (it had no target), as
    // opposed to a target that has gone since.
    bool controlActionUsesChain_ = false;
    std::string controlAction_;
};
