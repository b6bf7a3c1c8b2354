#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/Object.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"

namespace kit {

// The head of an HTTP answer: where it came from, its status and its header fields. Header
// names are matched without regard to case; repeated fields are joined with ", ".
class HTTPURLResponse : public Object {
public:
    HTTPURLResponse(kit::URL url, long statusCode, const URLRequest::HeaderFields& headerFields);

    const kit::URL& URL() const { return url_; }
    long statusCode() const { return statusCode_; }
    const URLRequest::HeaderFields& allHeaderFields() const { return headerFields_; }
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;

    // The content type without its parameters, in lower case ("application/json").
    std::optional<std::string> MIMEType() const;
    // The "charset" parameter of the content type.
    std::optional<std::string> textEncodingName() const;
    // The declared length of the body, or -1.
    std::int64_t expectedContentLength() const;

    // A short lower-case text for a status code, as "not found" for 404.
    static std::string localizedStringForStatusCode(long statusCode);

private:
    kit::URL url_;
    long statusCode_;
    URLRequest::HeaderFields headerFields_;
};

}  // namespace kit
