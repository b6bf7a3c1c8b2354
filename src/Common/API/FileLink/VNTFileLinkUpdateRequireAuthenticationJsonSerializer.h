#pragma once

#include "Common/API/FileLink/VNTFileLinkUpdateJsonSerializer.h"

// The body of the change of the require-authentication switch: {"require_authentication":...}.
class VNTFileLinkUpdateRequireAuthenticationJsonSerializer : public VNTFileLinkUpdateJsonSerializer {
public:
    VNTFileLinkUpdateRequireAuthenticationJsonSerializer()
        : VNTFileLinkUpdateJsonSerializer("require_authentication") {}
};
