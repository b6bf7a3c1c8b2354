#pragma once

#include "Common/API/ComposeOptions/VNTMessageOptionsProtocol.h"
#include "foundation/Object.h"

// The options of a message before its option panels were opened: the account's defaults,
// read from the client info loaded at each call (the built-in defaults while none is
// loaded). The download limit is off. The expiry day is kept within the days the account
// allows, as the panel's date picker keeps it.
class VNTMessageDefaultOptions : public kit::Object, public VNTMessageOptionsProtocol {
public:
    std::optional<Date> expirationDate() const override;
    bool expiresAfterEnabled() const override { return false; }
    std::uint64_t expiresAfterNumberOfDownloads() const override { return 0; }
    bool privateMessage() const override;
    bool bccMyself() const override;
    std::uint64_t fileDownloadAuthorization() const override;
};
