#pragma once

#include <string>

#include "foundation/URLRequest.h"

// The request headers the client sets by name.
namespace VantoraUtils {

// "Content-Length" as decimal text.
void setContentLength(kit::URLRequest& request, unsigned long length);
void setContentType(kit::URLRequest& request, const std::string& type);
void setAccept(kit::URLRequest& request, const std::string& accept);

}  // namespace VantoraUtils
