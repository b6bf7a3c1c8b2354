/*
 * Each step passes on an optional, so the first failure skips the rest; a value that holds no
 * std::string makes the pointer form of any_cast yield null instead of throwing.
 */
#include "Desktop/Preferences/VNTServerPathValueTransformer.h"

#include <string>

#include "foundation/URL.h"

kit::ValueTransformer::Value VNTServerPathValueTransformer::transformedValue(const Value& value) const {
    const auto* text = std::any_cast<std::string>(&value);
    auto url = text ? kit::URL::URLWithString(*text) : std::nullopt;
    auto host = url ? url->host() : std::nullopt;
    return host ? Value(*host) : Value();
}
