#pragma once

#include <curl/curl.h>

namespace kit {

// What each way libcurl fails means to the user: the code of the platform's URL error domain
// whose text tells it (a lost connection, a host that cannot be found, a server that cannot be
// reached, a secure connection that failed, ...). Failures that fit none are unknown errors.
class TransportFailure {
public:
    static long urlErrorCode(CURLcode result);
};

}  // namespace kit
