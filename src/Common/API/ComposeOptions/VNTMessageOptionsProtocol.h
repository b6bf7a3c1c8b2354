#pragma once

#include <cstdint>

#include "Common/API/ComposeOptions/VNTComposeOptionsProtocol.h"

// The options of a message: the four compose options and the download authorization level
// (0 to 4). Both the live options and the account's defaults answer it, so the message
// composer reads the level without knowing which it holds.
class VNTMessageOptionsProtocol : public virtual VNTComposeOptionsProtocol {
public:
    virtual std::uint64_t fileDownloadAuthorization() const = 0;
};
