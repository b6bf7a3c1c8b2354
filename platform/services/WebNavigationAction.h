#pragma once

#include "foundation/URLRequest.h"

namespace kit {

enum class WebNavigationType { LinkActivated, FormSubmitted, BackForward, Reload, FormResubmitted, Other };
enum class WebNavigationActionPolicy { Cancel, Allow };

// What a navigation is about to load, and why; handed to the delegate to allow or cancel.
class WebNavigationAction {
public:
    WebNavigationAction(URLRequest request, WebNavigationType type) : request_(std::move(request)), type_(type) {}

    const URLRequest& request() const { return request_; }
    WebNavigationType navigationType() const { return type_; }

private:
    URLRequest request_;
    WebNavigationType type_;
};

}  // namespace kit
