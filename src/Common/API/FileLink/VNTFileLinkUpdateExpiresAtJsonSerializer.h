#pragma once

#include "Common/API/FileLink/VNTFileLinkUpdateJsonSerializer.h"

// The body of the change of the expiry day: {"expires_at":...}.
class VNTFileLinkUpdateExpiresAtJsonSerializer : public VNTFileLinkUpdateJsonSerializer {
public:
    VNTFileLinkUpdateExpiresAtJsonSerializer() : VNTFileLinkUpdateJsonSerializer("expires_at") {}
};
