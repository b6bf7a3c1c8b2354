#pragma once

#include "foundation/Object.h"

class VNTTargetOperation;

// The events of target operations; every method is optional (the defaults do nothing).
class VNTTargetViewControllerProtocol {
public:
    virtual ~VNTTargetViewControllerProtocol() = default;
    virtual void targetOperationAdded(const kit::Ref<VNTTargetOperation>& operation) {}
    virtual void targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& operation) {}
    virtual void targetOperationFailed(const kit::Ref<VNTTargetOperation>& operation) {}
    virtual void targetOperationCompleted(const kit::Ref<VNTTargetOperation>& operation) {}
    // YES when the error has been shown.
    virtual bool presentOperationError(const kit::Ref<VNTTargetOperation>& operation) { return false; }
};
