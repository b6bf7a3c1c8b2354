#pragma once

#include "Common/API/VNTApiOperation.h"

// An API request sent with the method "POST".
class VNTApiPostOperation : public VNTApiOperation {
public:
    using VNTApiOperation::VNTApiOperation;
    std::string requestMethod() const override { return "POST"; }

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTApiPostOperation>(); }
};
