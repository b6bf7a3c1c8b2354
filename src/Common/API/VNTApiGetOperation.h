#pragma once

#include "Common/API/VNTApiOperation.h"

// An API request sent with the method "GET".
class VNTApiGetOperation : public VNTApiOperation {
public:
    using VNTApiOperation::VNTApiOperation;
    std::string requestMethod() const override { return "GET"; }

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTApiGetOperation>(); }
};
