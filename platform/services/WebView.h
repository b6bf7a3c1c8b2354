#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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
#include "services/WebViewEngine.h"

namespace kit {

// A browser view. Without an engine it is headless: it loads pages over HTTP(S) with the
// platform's HTTP client (redirects followed, certificates checked), keeps the session cookies
// of the servers it talks to, and holds the last page as a document that hosts and scripts of
// the narrow kind WebElementScript knows can read and change. Page scripts never run; a host
// plays the user by changing form fields and submitting forms. When a presenter installed an
// engine factory, a browser engine on screen loads, goes back and evaluates scripts instead,
// and document(), submitForm() and cookies() are not used. One navigation at a time: a new
// one replaces a running one. Main thread only; the delegate hears every navigation there.
class WebView : public View {
public:
    // Makes the engine of a web view the first time the view loads or evaluates; may answer
    // none, and the view stays headless.
    using EngineFactory = std::function<std::unique_ptr<WebViewEngine>(const Ref<WebView>& webView)>;

    struct Cookie {
        std::string host;
        std::string name;
        std::string value;
        // Sent over HTTPS only.
        bool secure = false;
    };
    using ScriptCompletion = WebViewEngine::ScriptCompletion;

    explicit WebView(Rect frame = {});
    ~WebView() override;

    // For web views made from now on; an empty factory goes back to headless views.
    static void setEngineFactory(EngineFactory factory);

    // Held weakly.
    void setNavigationDelegate(const std::shared_ptr<WebNavigationDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<WebNavigationDelegate> navigationDelegate() const { return delegate_.lock(); }

    // Starts loading; none when the request has no URL.
    Ref<WebNavigation> loadRequest(const URLRequest& request);
    // Shows the markup as the page at the base URL, as if it had been loaded from there.
    Ref<WebNavigation> loadHTMLString(const std::string& html, const kit::URL& baseURL);
    // Loads the page before the current one again; none when there is none.
    Ref<WebNavigation> goBack();
    bool canGoBack() const;
    // Submits a form of the current page with the values its fields hold now, as the user's
    // press of its submit button would; none when the element is no form of this page.
    Ref<WebNavigation> submitForm(const Ref<WebElement>& form);
    // Ends the running navigation, if any, without a delegate call.
    void stopLoading();

    // The address of the page being loaded while a navigation runs, else of the page shown
    // (after any redirects); none before the first navigation.
    std::optional<kit::URL> URL() const;
    bool isLoading() const;
    // The navigation that runs, else the one that brought the page shown; none before the
    // first. A delegate told of a finish checks it, since another navigation may have begun
    // before the finish reached it.
    Ref<WebNavigation> currentNavigation() const;
    // From 0 to 1 while a page loads; 1 otherwise.
    double estimatedProgress() const;
    // The page shown; an empty page before the first one came.
    const Ref<WebDocument>& document() const { return document_; }
    std::string title() const { return document_->title(); }
    std::vector<Cookie> cookies() const;

    // Evaluates the script against the page shown; the completion runs later on the main
    // thread with the value, or with an error for a script that failed.
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion);

    // Called by the engine about the navigations it runs, on the main thread: asks the
    // delegate's policy (allowed without a delegate), and tells it of starts, finishes and
    // failures.
    void engineDecidePolicy(const WebNavigationAction& action,
                            std::function<void(WebNavigationActionPolicy)> decisionHandler);
    void engineDidStart(const Ref<WebNavigation>& navigation);
    void engineDidFinish(const Ref<WebNavigation>& navigation);
    void engineDidFail(const Ref<WebNavigation>& navigation, const Ref<Error>& error);

private:
    // The engine, made on first use when a factory is installed; none for a headless view.
    WebViewEngine* engine();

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
    EngineFactory engineFactory_;
    std::unique_ptr<WebViewEngine> engine_;
    Ref<URLSession> session_;
    Ref<URLSessionTask> task_;
    Ref<WebNavigation> loading_;
    Ref<WebNavigation> shown_;
    std::optional<kit::URL> url_;
    std::optional<kit::URL> committedURL_;
    Ref<WebDocument> document_;
    std::vector<kit::URL> history_;
    size_t historyIndex_ = 0;                                       // the entry shown
    std::map<std::string, std::map<std::string, Cookie>> cookies_;  // host -> name -> cookie
};

}  // namespace kit
