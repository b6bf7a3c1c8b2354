#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

// The questions the compose options panel asks about an account before it shows the options
// of a message or a file request: what the user may change and the starting values. Each
// takes the client info. A question an answering class leaves alone answers NO or 0.
class VNTOptionsComposer {
public:
    virtual ~VNTOptionsComposer() = default;

    virtual bool canChangeExpiration(const nlohmann::json& clientInfo) const { return false; }
    virtual bool canChangeExpiresAfter(const nlohmann::json& clientInfo) const { return false; }
    virtual bool canChangePrivateMessage(const nlohmann::json& clientInfo) const { return false; }
    virtual bool canChangeBccMyself(const nlohmann::json& clientInfo) const { return false; }
    // Days from now.
    virtual std::int64_t defaultExpiration(const nlohmann::json& clientInfo) const { return 0; }
    virtual std::int64_t maximumExpiration(const nlohmann::json& clientInfo) const { return 0; }
    virtual bool defaultPrivateMessage(const nlohmann::json& clientInfo) const { return false; }
    virtual bool defaultBccMyself(const nlohmann::json& clientInfo) const { return false; }
};
