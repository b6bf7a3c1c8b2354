#pragma once

#include <string_view>

#include "foundation/Error.h"

namespace kit {

// The user-info key of the path that a file-system error is about.
inline constexpr const char* kFilePathErrorKey = "NSFilePath";

// An error of the POSIX domain with the errno value as code, the path, and readable texts:
// the description "Could not <action> “<path>”. <system text>." and the system text as the
// failure reason.
Ref<Error> makePOSIXError(int code, std::string_view action, std::string_view path);

}  // namespace kit
