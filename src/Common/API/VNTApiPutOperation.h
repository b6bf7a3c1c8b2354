#pragma once

#include "Common/API/VNTApiOperation.h"

// An API request sent with the method "PUT".
class VNTApiPutOperation : public VNTApiOperation {
public:
    using VNTApiOperation::VNTApiOperation;
    std::string requestMethod() const override { return "PUT"; }

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTApiPutOperation>(); }
};
