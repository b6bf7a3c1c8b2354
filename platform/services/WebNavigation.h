#pragma once

#include <cstdint>

#include "foundation/Object.h"
#include "foundation/URLRequest.h"
#include "services/WebNavigationAction.h"

namespace kit {

// One load of a web view, from its start to its end; the delegate's calls name it.
class WebNavigation : public Object {
public:
    WebNavigation(URLRequest request, WebNavigationType type) : request_(std::move(request)), type_(type) {}

    const URLRequest& request() const { return request_; }
    WebNavigationType navigationType() const { return type_; }

private:
    const URLRequest request_;
    const WebNavigationType type_;
};

}  // namespace kit
