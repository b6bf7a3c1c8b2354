#pragma once

#include <string>

// Texts that go into the path of an API request.
namespace VantoraCommon {

// The text as one percent-encoded path segment: only letters, digits, "-", "_" and "~" stay
// as they are, so that an id holding "/", "..", "?" or "#" cannot point a request at another
// path.
std::string apiPathSegment(const std::string& text);

}  // namespace VantoraCommon
