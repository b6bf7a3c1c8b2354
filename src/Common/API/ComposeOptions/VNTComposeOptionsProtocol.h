#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// The four options of a message or file request as the compose view reads them: live from
// the options panel, or the account's defaults before the panel was opened.
class VNTComposeOptionsProtocol {
public:
    using Date = std::chrono::system_clock::time_point;

    virtual ~VNTComposeOptionsProtocol() = default;

    // The expiry day; none when there is nothing to read it from.
    virtual std::optional<Date> expirationDate() const = 0;
    // The download limit is on.
    virtual bool expiresAfterEnabled() const = 0;
    virtual std::uint64_t expiresAfterNumberOfDownloads() const = 0;
    virtual bool privateMessage() const = 0;
    virtual bool bccMyself() const = 0;
};
