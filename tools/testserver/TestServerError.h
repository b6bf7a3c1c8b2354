#pragma once

#include <string>

#include "foundation/Error.h"

namespace testserver {

inline constexpr const char* kTestServerErrorDomain = "TestServerErrorDomain";

// A failure of the server's own set-up (certificates, folders, the listening socket).
kit::Ref<kit::Error> testServerError(const std::string& description);

}  // namespace testserver
