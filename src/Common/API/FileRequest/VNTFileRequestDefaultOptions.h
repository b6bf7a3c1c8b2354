#pragma once

#include "Common/API/ComposeOptions/VNTComposeOptionsProtocol.h"
#include "foundation/Object.h"

// The options of a file request before the options panel was opened: it expires the
// account's default number of days from the moment it is read (while no client info is
// loaded, none is named here and the file request names the account's default when it is
// sent, after the client info); no download limit, not private, no copy to myself.
class VNTFileRequestDefaultOptions : public kit::Object, public virtual VNTComposeOptionsProtocol {
public:
    std::optional<Date> expirationDate() const override;
    bool expiresAfterEnabled() const override { return false; }
    std::uint64_t expiresAfterNumberOfDownloads() const override { return 0; }
    bool privateMessage() const override { return false; }
    bool bccMyself() const override { return false; }
};
