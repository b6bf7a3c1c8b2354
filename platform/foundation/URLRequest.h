#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/InputStream.h"
#include "foundation/URL.h"

namespace kit {

// A mutable HTTP request: URL, method ("GET" by default), header fields, and a body given
// either as bytes or as a stream (setting one clears the other), and a timeout in seconds.
// Header names are matched without regard to case and keep the order they were first set in.
class URLRequest {
public:
    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    URLRequest() = default;
    explicit URLRequest(kit::URL url, double timeoutInterval = 60.0)
        : url_(std::move(url)), timeoutInterval_(timeoutInterval) {}

    const std::optional<kit::URL>& URL() const { return url_; }
    void setURL(std::optional<kit::URL> url) { url_ = std::move(url); }

    const std::string& HTTPMethod() const { return method_; }
    void setHTTPMethod(std::string method) { method_ = std::move(method); }

    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    // Sets the field (replacing any value); none removes it.
    void setValue(const std::optional<std::string>& value, const std::string& field);
    // Appends to a field's value with ", ", or sets it when it is not there.
    void addValue(const std::string& value, const std::string& field);
    const HeaderFields& allHTTPHeaderFields() const { return headers_; }

    const std::optional<std::string>& HTTPBody() const { return body_; }
    void setHTTPBody(std::optional<std::string> body);
    const Ref<InputStream>& HTTPBodyStream() const { return bodyStream_; }
    void setHTTPBodyStream(Ref<InputStream> stream);

    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

private:
    HeaderFields::iterator findField(const std::string& field);
    HeaderFields::const_iterator findField(const std::string& field) const;

    std::optional<kit::URL> url_;
    std::string method_ = "GET";
    HeaderFields headers_;
    std::optional<std::string> body_;
    Ref<InputStream> bodyStream_;
    double timeoutInterval_ = 60.0;
};

}  // namespace kit
