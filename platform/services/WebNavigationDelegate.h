#pragma once

#include <functional>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "services/WebNavigation.h"
#include "services/WebNavigationAction.h"

namespace kit {

class WebView;

// Told about the life of each navigation of a web view, on the main thread: asked first
// whether it may go ahead (allowed unless answered otherwise), then told it started, and then
// either that it finished (the page is loaded and readable) or that it failed before any page
// came (the previous page stays).
class WebNavigationDelegate {
public:
    virtual ~WebNavigationDelegate() = default;

    virtual void decidePolicyForNavigationAction(const Ref<WebView>& webView, const WebNavigationAction& action,
                                                 std::function<void(WebNavigationActionPolicy)> decisionHandler) {
        decisionHandler(WebNavigationActionPolicy::Allow);
    }
    virtual void didStartProvisionalNavigation(const Ref<WebView>& webView, const Ref<WebNavigation>& navigation) {}
    virtual void didFinishNavigation(const Ref<WebView>& webView, const Ref<WebNavigation>& navigation) {}
    virtual void didFailProvisionalNavigation(const Ref<WebView>& webView, const Ref<WebNavigation>& navigation,
                                              const Ref<Error>& error) {}
};

}  // namespace kit
