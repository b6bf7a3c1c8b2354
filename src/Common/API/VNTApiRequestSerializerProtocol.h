#pragma once

#include <any>
#include <optional>
#include <string>

#include "foundation/Error.h"

// Turns a request's input data into the text of its body.
class VNTApiRequestSerializerProtocol {
public:
    virtual ~VNTApiRequestSerializerProtocol() = default;

    // Whether the data can be turned into a body.
    virtual bool validateRequestData(const std::any& data, kit::Ref<kit::Error>* error) const = 0;
    // The body text; none for no body, or with an error when the data cannot be written.
    virtual std::optional<std::string> requestBodyForData(const std::any& data, kit::Ref<kit::Error>* error) const = 0;
};
