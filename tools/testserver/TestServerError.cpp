/*
 * Wraps a description in an error of the server's domain, with code 1.
 */
#include "testserver/TestServerError.h"

namespace testserver {

kit::Ref<kit::Error> testServerError(const std::string& description) {
    return kit::Error::make(kTestServerErrorDomain, 1, {{kit::kLocalizedDescriptionKey, description}});
}

}  // namespace testserver
