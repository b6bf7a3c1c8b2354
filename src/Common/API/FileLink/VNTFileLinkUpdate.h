#pragma once

#include <any>
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "Common/API/VNTApiPutOperation.h"

// Base of the three requests that change one setting of a file link: PUT
// "link/<id>/<action>" below the account's server path, whose body (written by the class's
// serializer from the request data) holds the new value. The server's answer is not read.
// Before anything is sent the request checks, on the loaded client info, that file links
// are allowed (1100) and then that its own setting may be changed; the first refusal is the
// one reported. With no client info loaded nothing is checked.
class VNTFileLinkUpdate : public VNTApiPutOperation {
public:
    using Date = std::chrono::system_clock::time_point;
    using VNTApiPutOperation::VNTApiPutOperation;

    void validateSelf(kit::Ref<kit::Error>* error) override;

protected:
    // The path of the update `action` of the link.
    static Arguments linkArguments(const std::string& fileLinkId, const std::string& action, std::any data);
    // Hook: refuses the change of this request's own setting.
    virtual void checkChangeAllowed(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) const = 0;
};
