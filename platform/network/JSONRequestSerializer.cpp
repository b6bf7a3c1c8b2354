/*
 * Writes parameters into a JSON body for methods that do not carry them in the URL, and leaves the
 * others to the base class.
 */
#include "network/JSONRequestSerializer.h"

namespace kit {

std::optional<URLRequest> JSONRequestSerializer::requestBySerializingRequest(const URLRequest& request,
                                                                             const Parameters& parameters,
                                                                             Ref<Error>* error) const {
    if (encodesParametersInURI(request.HTTPMethod())) {
        return HTTPRequestSerializer::requestBySerializingRequest(request, parameters, error);
    }
    // Null parameters make the base helper add only the headers, so nothing is repeated in the
    // query.
    URLRequest result = requestWithHeadersAndQuery(request, nullptr);
    if (!parameters.is_null()) {
        // A Content-Type from the request or the builder wins.
        if (!result.valueForHTTPHeaderField("Content-Type")) {
            result.setValue("application/json", "Content-Type");
        }
        // Invalid UTF-8 in a text is replaced rather than failing the whole body.
        result.setHTTPBody(parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return result;
}

}  // namespace kit
