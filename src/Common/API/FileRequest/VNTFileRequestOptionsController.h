#pragma once

#include "Common/API/ComposeOptions/VNTOptionsComposer.h"
#include "foundation/Object.h"

// The options panel's questions answered for file requests: the expiry day and the copy to
// myself may always be changed, the download limit and privacy play no part (not changeable,
// off). The default expiry is the account's, 14 days when it names none.
class VNTFileRequestOptionsController : public kit::Object, public VNTOptionsComposer {
public:
    bool canChangeExpiration(const nlohmann::json& clientInfo) const override { return true; }
    bool canChangeBccMyself(const nlohmann::json& clientInfo) const override { return true; }
    std::int64_t defaultExpiration(const nlohmann::json& clientInfo) const override;
    std::int64_t maximumExpiration(const nlohmann::json& clientInfo) const override;
    bool defaultBccMyself(const nlohmann::json& clientInfo) const override { return false; }
};
