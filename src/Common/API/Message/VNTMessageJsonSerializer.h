#pragma once

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// The message send: the body {"message": {...}} from the message settings, with the attachment
// ids asked of the settings' callback while the body is built; the result is the reply's
// "message" object, and a reply without one (not UTF-8, empty, no "message" object) is an
// error even with a success status. The server writes an escaped quote in its texts as "\&quot", which is no
// JSON escape: that backslash is removed before the reply is read. Stateless.
class VNTMessageJsonSerializer : public VNTApiJsonSerializer {
public:
    std::optional<std::string> requestBodyForData(const std::any& data, kit::Ref<kit::Error>* error) const override;
    std::any responseObjectForResponse(const kit::Ref<kit::HTTPURLResponse>& response, const std::string& data,
                                       kit::Ref<kit::Error>* error = nullptr) const override;
    std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const override;

    // The reply with every backslash directly before "&quot" removed; empty when the reply is
    // not UTF-8.
    static std::string repairedReply(const std::string& data);
};
