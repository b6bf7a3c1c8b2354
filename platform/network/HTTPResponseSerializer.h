#pragma once

#include <any>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "network/HTTPURLResponse.h"

namespace kit {

// User-info keys of a rejected answer's error: the answer's head (Ref<HTTPURLResponse>) and
// its raw body (std::string), so that callers can still read what the server said.
inline constexpr const char* kURLResponseErrorKey = "kit.network.response";
inline constexpr const char* kURLResponseDataErrorKey = "kit.network.responseData";

// Turns an answer into the object a caller works with, or an error. This base checks the
// status code (200 to 299 by default) and, when a set is given, the content type of a
// non-empty body; its object is the raw body as a std::string. Its settings are made before
// use; it may then parse several answers at once on any threads.
class HTTPResponseSerializer : public Object {
public:
    HTTPResponseSerializer();

    std::set<long> acceptableStatusCodes() const;
    void setAcceptableStatusCodes(std::set<long> codes);
    // None accepts every content type.
    std::optional<std::set<std::string>> acceptableContentTypes() const;
    void setAcceptableContentTypes(std::optional<std::set<std::string>> types);

    // False, with an error of the URL domain that carries the answer and its body, when
    // the status or the content type is not acceptable.
    bool validateResponse(const Ref<HTTPURLResponse>& response, const std::string& data,
                          Ref<Error>* error = nullptr) const;

    // The object made of the answer; an unacceptable answer reports its error here and may
    // still give an object (the parsed body of a refusal, say).
    virtual std::any responseObjectForResponse(const Ref<HTTPURLResponse>& response, const std::string& data,
                                               Ref<Error>* error = nullptr) const;

    // Whether the error, or one below it, rejected the answer for its content type.
    static bool isContentTypeError(const Ref<Error>& error);

private:
    mutable std::mutex mutex_;
    std::set<long> acceptableStatusCodes_;
    std::optional<std::set<std::string>> acceptableContentTypes_;
};

}  // namespace kit
