#pragma once

#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "foundation/URLRequest.h"

namespace kit {

// Builds requests: the URL, the method, the header fields set on the builder (such as the
// Basic authorization) and the parameters. Parameters are a JSON object; for GET, HEAD and
// DELETE they go into the query string, for the other methods into a form-encoded body.
// Nested objects and arrays are written as "name[key]=value" and "name[]=value"; names come
// in sorted order. Safe to use from any thread.
class HTTPRequestSerializer : public Object {
public:
    using Parameters = nlohmann::json;

    // Header fields given to every request built from now on; none removes one.
    void setValue(const std::optional<std::string>& value, const std::string& field);
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    URLRequest::HeaderFields HTTPRequestHeaders() const;

    // "Authorization: Basic …" made of the user name and the password.
    void setAuthorizationHeaderField(const std::string& username, const std::string& password);
    void clearAuthorizationHeader();

    // A request for the method and the URL text with the builder's header fields and the
    // parameters; none, with an error, when the URL text is not a URL.
    std::optional<URLRequest> requestWithMethod(const std::string& method, const std::string& URLString,
                                                const Parameters& parameters, Ref<Error>* error = nullptr) const;

    // Adds the builder's header fields (those the request lacks) and the parameters to a
    // request. Subclasses choose another body encoding.
    virtual std::optional<URLRequest> requestBySerializingRequest(const URLRequest& request,
                                                                  const Parameters& parameters,
                                                                  Ref<Error>* error = nullptr) const;

    // Whether parameters of the method go into the query string.
    static bool encodesParametersInURI(const std::string& method);
    // "a=1&b=x%20y" for {"a":1,"b":"x y"}: names and values percent-encoded for a query.
    static std::string queryStringFromParameters(const Parameters& parameters);

protected:
    // The request with the builder's header fields added (those it lacks), and, for the
    // methods that take them there, the parameters in its query.
    URLRequest requestWithHeadersAndQuery(const URLRequest& request, const Parameters& parameters) const;

private:
    mutable std::mutex mutex_;
    URLRequest::HeaderFields headers_;
};

}  // namespace kit
