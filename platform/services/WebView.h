#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "appkit/View.h"
#include "foundation/Error.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "network/URLSession.h"
#include "network/URLSessionTask.h"
#include "services/WebDocument.h"
#include "services/WebNavigation.h"
#include "services/WebNavigationDelegate.h"

namespace kit {

// A headless browser view: it loads pages over HTTP(S) with the platform's HTTP client
// (redirects followed, certificates checked), keeps the session cookies of the servers it
// talks to, and holds the last page as a document that hosts and scripts of the narrow kind
// WebElementScript knows can read and change. Page scripts never run; a host plays the user
// by changing form fields and submitting forms. One navigation at a time: a new one replaces
// a running one. Main thread only; the delegate hears every navigation there.
class WebView : public View {
public:
    struct Cookie {
        std::string host;
        std::string name;
        std::string value;
        // Sent over HTTPS only.
        bool secure = false;
    };
    using ScriptCompletion = std::function<void(const nlohmann::json& value, const Ref<Error>& error)>;

    explicit WebView(Rect frame = {});
    ~WebView() override;

    // Held weakly.
    void setNavigationDelegate(const std::shared_ptr<WebNavigationDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<WebNavigationDelegate> navigationDelegate() const { return delegate_.lock(); }

    // Starts loading; none when the request has no URL.
    Ref<WebNavigation> loadRequest(const URLRequest& request);
    // Shows the markup as the page at the base URL, as if it had been loaded from there.
    Ref<WebNavigation> loadHTMLString(const std::string& html, const kit::URL& baseURL);
    // Loads the page before the current one again; none when there is none.
    Ref<WebNavigation> goBack();
    bool canGoBack() const { return historyIndex_ > 0; }
    // Submits a form of the current page with the values its fields hold now, as the user's
    // press of its submit button would; none when the element is no form of this page.
    Ref<WebNavigation> submitForm(const Ref<WebElement>& form);
    // Ends the running navigation, if any, without a delegate call.
    void stopLoading();

    // The address of the page being loaded while a navigation runs, else of the page shown
    // (after any redirects); none before the first navigation.
    const std::optional<kit::URL>& URL() const { return url_; }
    bool isLoading() const { return loading_ != nullptr; }
    // The page shown; an empty page before the first one came.
    const Ref<WebDocument>& document() const { return document_; }
    std::string title() const { return document_->title(); }
    std::vector<Cookie> cookies() const;

    // Evaluates the script against the page shown; the completion runs later on the main
    // thread with the value, or with an error for a script that failed.
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion);

private:
    Ref<WebNavigation> navigate(URLRequest request, WebNavigationType type, std::optional<size_t> historyTarget,
                                std::optional<std::string> content = std::nullopt);
    // Starts the navigation; with content given it is answered from there, not the network.
    void start(const Ref<WebNavigation>& navigation, std::optional<size_t> historyTarget,
               std::optional<std::string> content = std::nullopt);
    void finish(const Ref<WebNavigation>& navigation, const Ref<HTTPURLResponse>& response, const std::string& body,
                const Ref<Error>& error, std::optional<size_t> historyTarget);
    void storeCookies(const HTTPURLResponse& response);
    void storeCookie(const std::string& host, const std::string& setCookie);
    std::optional<std::string> cookieHeaderFor(const kit::URL& url) const;
    bool belongsToCurrentPage(const Ref<WebElement>& element) const;

    WeakRef<WebNavigationDelegate> delegate_;
    Ref<URLSession> session_;
    Ref<URLSessionTask> task_;
    Ref<WebNavigation> loading_;
    std::optional<kit::URL> url_;
    std::optional<kit::URL> committedURL_;
    Ref<WebDocument> document_;
    std::vector<kit::URL> history_;
    size_t historyIndex_ = 0;                                       // the entry shown
    std::map<std::string, std::map<std::string, Cookie>> cookies_;  // host -> name -> cookie
};

}  // namespace kit
