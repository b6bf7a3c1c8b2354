#pragma once

#include "network/HTTPRequestSerializer.h"

namespace kit {

// A request builder that sends the parameters of POST, PUT and the like as a JSON body
// ("application/json"); GET, HEAD and DELETE keep them in the query string.
class JSONRequestSerializer : public HTTPRequestSerializer {
public:
    std::optional<URLRequest> requestBySerializingRequest(const URLRequest& request, const Parameters& parameters,
                                                          Ref<Error>* error = nullptr) const override;
};

}  // namespace kit
