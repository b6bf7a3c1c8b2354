#pragma once

#include "network/HTTPResponseSerializer.h"

namespace kit {

// The platform's code of a body that is not well-formed (in the Cocoa domain).
inline constexpr long kPropertyListReadCorruptError = 3840;

// Parses JSON answers into nlohmann::json. Accepts the JSON content types; a status outside
// the acceptable ones still gives the parsed body together with the error, so that a
// caller can read the server's explanation. An empty (or blank) body gives no object and no
// error of its own; a body that is not JSON gives the parse error.
class JSONResponseSerializer : public HTTPResponseSerializer {
public:
    JSONResponseSerializer();

    std::any responseObjectForResponse(const Ref<HTTPURLResponse>& response, const std::string& data,
                                       Ref<Error>* error = nullptr) const override;
};

}  // namespace kit
