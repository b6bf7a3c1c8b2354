/*
 * Turns a JSON body into an nlohmann::json value after the base class's check, with an empty
 * std::any meaning no object.
 */
#include "network/JSONResponseSerializer.h"

#include <nlohmann/json.hpp>

namespace kit {

JSONResponseSerializer::JSONResponseSerializer() {
    setAcceptableContentTypes(std::set<std::string>{"application/json", "text/json", "text/javascript"});
}

std::any JSONResponseSerializer::responseObjectForResponse(const Ref<HTTPURLResponse>& response,
                                                           const std::string& data, Ref<Error>* error) const {
    // Kept locally so that the checks below work even when the caller passes no error pointer.
    Ref<Error> validation;
    if (!validateResponse(response, data, &validation)) {
        if (error) {
            *error = validation;
        }
        // A body of the wrong type is not read at all.
        if (isContentTypeError(validation)) {
            return {};
        }
    }
    if (data.find_first_not_of(" \t\r\n") == std::string::npos) {
        return {};
    }
    // With exceptions off, malformed text comes back as a discarded value.
    auto value = nlohmann::json::parse(data, nullptr, false);
    if (value.is_discarded()) {
        // An earlier status error is kept: a malformed 502 body still reports the status.
        if (error && !validation) {
            *error = Error::make(
                kCocoaErrorDomain, kPropertyListReadCorruptError,
                {{kLocalizedDescriptionKey, "The data couldn’t be read because it isn’t in the correct format."}});
        }
        return {};
    }
    return value;
}

}  // namespace kit
