#pragma once

#include "appkit/ValueTransformer.h"

// Shows a server address (std::string) as its host name (std::string). Answers an empty
// value for no text, text that is no URL or a URL without a host; one way only.
class VNTServerPathValueTransformer : public kit::ValueTransformer {
public:
    Value transformedValue(const Value& value) const override;
};
