#pragma once

#include "Common/API/Compose/VNTComposeControllerProtocol.h"
#include "foundation/Object.h"

// The common base of the composers: the compose view it is connected to, held weakly, and
// the rule that a message needs an address and a subject.
class VNTComposer : public kit::Object {
public:
    kit::Ref<VNTComposeControllerProtocol> compose() const { return compose_.lock(); }
    // Connects the compose view; subclasses install their options first. Main thread.
    virtual void setCompose(const kit::Ref<VNTComposeControllerProtocol>& compose) { compose_ = compose; }

    // The To field yields an address and the subject is not empty; false without a view.
    virtual bool canCompose() const;

private:
    kit::WeakRef<VNTComposeControllerProtocol> compose_;
};
