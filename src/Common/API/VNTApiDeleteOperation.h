#pragma once

#include "Common/API/VNTApiOperation.h"

// An API request sent with the method "DELETE".
class VNTApiDeleteOperation : public VNTApiOperation {
public:
    using VNTApiOperation::VNTApiOperation;
    std::string requestMethod() const override { return "DELETE"; }

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTApiDeleteOperation>(); }
};
