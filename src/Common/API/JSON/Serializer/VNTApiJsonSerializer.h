#pragma once

#include <any>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Common/API/VNTApiRequestSerializerProtocol.h"
#include "network/JSONResponseSerializer.h"

// The base serializer of API requests: no body of its own, and JSON answers turned into the
// object a request class wants. Null values are removed at every depth before a subclass
// sees the answer; a refused answer carrying the server's "error" or "errors" text becomes an
// error of the HTTP error domain with that text as its reason and the status as its code.
// Answers nested deeper than any real one are refused as malformed, so reading them cannot
// exhaust the stack. Stateless: one instance serves every request of its class at once.
class VNTApiJsonSerializer : public kit::JSONResponseSerializer, public VNTApiRequestSerializerProtocol {
public:
    static constexpr std::size_t kMaximumDepth = 512;

    bool validateRequestData(const std::any& data, kit::Ref<kit::Error>* error) const override;
    std::optional<std::string> requestBodyForData(const std::any& data, kit::Ref<kit::Error>* error) const override;

    // Turns the cleaned answer into the result; this class answers the value itself.
    virtual std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const;
    std::any responseObjectForResponse(const kit::Ref<kit::HTTPURLResponse>& response, const std::string& data,
                                       kit::Ref<kit::Error>* error = nullptr) const override;

    // Removes every null array element and every dictionary entry holding null, at any depth.
    static void cleanUpNull(nlohmann::json& value);
    // The server's explanation in a refused answer's body; none when it has none.
    static std::optional<std::string> serverErrorText(const std::string& body);
    // Whether the value is nested no deeper than kMaximumDepth.
    static bool withinDepthLimit(const nlohmann::json& value);
    // The error of an answer that parsed but is not what the request expects.
    static kit::Ref<kit::Error> unexpectedAnswerError(const std::string& why);
};
