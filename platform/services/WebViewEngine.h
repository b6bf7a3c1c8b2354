#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Error.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "services/WebNavigation.h"

namespace kit {

// A browser engine that presents a WebView on screen: it loads, runs the pages' scripts and
// keeps the history, while the web view stays the model its delegate and hosts talk to. The
// engine asks the web view about every navigation it starts itself (links, forms, scripts,
// redirects) and reports starts, finishes and failures back to it (WebView::engine...).
// Main thread only.
class WebViewEngine {
public:
    using ScriptCompletion = std::function<void(const nlohmann::json& value, const Ref<Error>& error)>;

    virtual ~WebViewEngine() = default;

    // Loads a request the web view's delegate has allowed, as that navigation.
    virtual void load(const Ref<WebNavigation>& navigation) = 0;
    // Shows the markup as the page at the base URL, as that navigation.
    virtual void loadHTMLString(const Ref<WebNavigation>& navigation, const std::string& html,
                                const kit::URL& baseURL) = 0;
    virtual bool canGoBack() const = 0;
    // Starts loading the page before the current one; none when there is none.
    virtual Ref<WebNavigation> goBack() = 0;
    virtual void stopLoading() = 0;
    // The page being loaded while a navigation runs, else the page shown.
    virtual std::optional<kit::URL> URL() const = 0;
    virtual bool isLoading() const = 0;
    // The navigation that runs, else the one that brought the page shown.
    virtual Ref<WebNavigation> currentNavigation() const = 0;
    // From 0 to 1 while a page loads.
    virtual double estimatedProgress() const = 0;
    // The completion runs later on the main thread with the script's value, or an error.
    virtual void evaluateJavaScript(const std::string& script, ScriptCompletion completion) = 0;
};

}  // namespace kit
