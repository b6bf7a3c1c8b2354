/*
 * Each setter hands its value to setValue under a fixed header name; the length becomes decimal
 * digits first, so 1024 is sent as "1024".
 */
#include "Utilities/NSMutableURLRequest+VantoraUtils.h"

namespace VantoraUtils {

void setContentLength(kit::URLRequest& request, unsigned long length) {
    request.setValue(std::to_string(length), "Content-Length");
}

void setContentType(kit::URLRequest& request, const std::string& type) {
    request.setValue(type, "Content-Type");
}

void setAccept(kit::URLRequest& request, const std::string& accept) {
    request.setValue(accept, "Accept");
}

}  // namespace VantoraUtils
