#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {

// The token of a typed text that no delegate turned into an object of its own.
class TokenText : public Object {
public:
    explicit TokenText(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace kit
