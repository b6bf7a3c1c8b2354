/*
 * Drives the navigations of a web view and keeps the state of the page it shows. A headless load
 * passes from navigate(), which asks the delegate, to start(), which sends the request, and then
 * over the main queue to finish(), which commits page, address, cookies and history together.
 * loading_ marks the one navigation whose result still counts, so finish() drops the rest. url_
 * runs ahead to the page being loaded, while committedURL_ stays with the page shown and restores
 * url_ after a failure or stop. Once an engine exists, loading, going back and state queries go to
 * it instead.
 */
#include "services/WebView.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "foundation/DispatchQueue.h"
#include "network/ASCIICase.h"
#include "network/URLSessionConfiguration.h"
#include "services/WebElementScript.h"

namespace kit {

namespace {

// application/x-www-form-urlencoded, as browsers write form bodies.
std::string formEncoded(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string encoded;
    // The bytes are taken as unsigned so that isalnum() gets a valid value and the shift below
    // gives an index from 0 to 15. In UTF-8, "a b&é" becomes "a+b%26%C3%A9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

std::string lowercased(std::string text) {
    // tolower() is undefined for negative values, hence the unsigned parameter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks alone must end here, since substr() throws when given npos as its start.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The fields a form sends: named controls that are not buttons, files or unchecked boxes.
std::string formBody(const Ref<WebElement>& form) {
    std::string body;
    form->enumerate([&](const Ref<WebElement>& element, bool&) {
        const auto& tag = element->tagName();
        const auto name = element->name();
        if (name.empty() || (tag != "input" && tag != "textarea")) return;
        // A control without a type counts as text, which also lets a textarea through the tests
        // below.
        const auto type = lowercased(element->attribute("type").value_or("text"));
        if (type == "submit" || type == "button" || type == "image" || type == "reset" || type == "file") return;
        // The presence of the attribute decides, whatever its value, so checked="" counts as
        // checked.
        if ((type == "checkbox" || type == "radio") && !element->attribute("checked")) return;
        // Separators go only between fields: q holding "a b" and n holding "1" give "q=a+b&n=1".
        if (!body.empty()) body += '&';
        body += formEncoded(name) + '=' + formEncoded(element->value());
    });
    return body;
}

// The cookies of a Set-Cookie field, which the response joins with ", " when repeated. A comma
// starts a new cookie only when a name and "=" follow it, so the comma of an expiry date stays.
std::vector<std::string> splitSetCookie(const std::string& value) {
    std::vector<std::string> cookies;
    size_t start = 0;
    // In "a=1; expires=Wed, 09 Jun, b=2" the first comma is followed by "09", which ends at a
    // space and not at "=", so it is passed over. The second is followed by "b=", so the text
    // splits into "a=1; expires=Wed, 09 Jun" and "b=2".
    for (size_t comma = value.find(','); comma != std::string::npos; comma = value.find(',', comma + 1)) {
        auto next = value.find_first_not_of(' ', comma + 1);
        if (next == std::string::npos) break;
        const auto nameEnd = value.find_first_of("=;, ", next);
        if (nameEnd == std::string::npos || nameEnd == next || value[nameEnd] != '=') continue;
        cookies.push_back(value.substr(start, comma - start));
        start = next;
    }
    // The rest after the last split is a cookie too; a value without any split comes back whole.
    cookies.push_back(value.substr(start));
    return cookies;
}

// A static inside a function is made on the first call, so a factory can be installed even while
// other globals are still being initialized.
WebView::EngineFactory& installedEngineFactory() {
    static WebView::EngineFactory factory;
    return factory;
}

std::mutex& engineFactoryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Answers a copy taken under the lock. Each view keeps its own from construction on, so a later
// setEngineFactory() does not reach it.
WebView::EngineFactory currentEngineFactory() {
    std::lock_guard lock(engineFactoryMutex());
    return installedEngineFactory();
}

}  // namespace

void WebView::setEngineFactory(EngineFactory factory) {
    std::lock_guard lock(engineFactoryMutex());
    installedEngineFactory() = std::move(factory);
}

WebView::WebView(Rect frame)
    : View(frame),
      engineFactory_(currentEngineFactory()),
      session_(URLSession::sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration())),
      document_(WebDocument::documentWithHTML("")) {}

// The callbacks of a running load hold the view weakly, so a result that arrives after this point
// finds no view and is dropped.
WebView::~WebView() {
    if (task_) task_->cancel();
    session_->invalidateAndCancel();
}

// Asks the factory once at most. It is moved out and cleared before the call, so a factory that
// calls back into the view gets no engine yet instead of recursing, and one that answered none is
// not asked again.
WebViewEngine* WebView::engine() {
    if (!engine_ && engineFactory_) {
        const auto factory = std::move(engineFactory_);
        engineFactory_ = nullptr;
        engine_ = factory(sharedAs<WebView>());
    }
    return engine_.get();
}

Ref<WebNavigation> WebView::loadRequest(const URLRequest& request) {
    return navigate(request, WebNavigationType::Other, std::nullopt);
}

Ref<WebNavigation> WebView::loadHTMLString(const std::string& html, const kit::URL& baseURL) {
    return navigate(URLRequest(baseURL), WebNavigationType::Other, std::nullopt, html);
}

Ref<WebNavigation> WebView::goBack() {
    if (auto* presenting = engine()) return presenting->goBack();
    if (!canGoBack()) return nullptr;
    // Only the target index is passed on; historyIndex_ moves in finish(), so a cancelled or
    // failed step back leaves the history as it was. The canGoBack() check also keeps the unsigned
    // index from wrapping below 0.
    return navigate(URLRequest(history_[historyIndex_ - 1]), WebNavigationType::BackForward, historyIndex_ - 1);
}

// Climbs to the topmost ancestor and compares it by identity with the root of the current
// document. An element kept from an earlier page, or one taken out of the tree, does not reach
// that root.
bool WebView::belongsToCurrentPage(const Ref<WebElement>& element) const {
    for (auto ancestor = element; ancestor; ancestor = ancestor->parentElement()) {
        if (ancestor == document_->documentElement()) return true;
    }
    return false;
}

Ref<WebNavigation> WebView::submitForm(const Ref<WebElement>& form) {
    if (!form || form->tagName() != "form" || !belongsToCurrentPage(form) || !committedURL_) return nullptr;
    const auto action = form->attribute("action").value_or("");
    // An empty or absent action submits to the page's own address; any other is resolved against
    // it, which is why a committed URL is required above.
    auto target = action.empty() ? committedURL_ : kit::URL::URLWithString(action, *committedURL_);
    if (!target) return nullptr;
    const auto body = formBody(form);
    if (lowercased(form->attribute("method").value_or("get")) == "post") {
        URLRequest request(*target);
        request.setHTTPMethod("POST");
        request.setValue("application/x-www-form-urlencoded", "Content-Type");
        request.setHTTPBody(body);
        return navigate(std::move(request), WebNavigationType::FormSubmitted, std::nullopt);
    }
    auto parts = target->components();
    // The body is already escaped, so it is set as an encoded query; escaping it again would turn
    // "%26" into "%2526". Methods other than post take this path.
    parts.setPercentEncodedQuery(body);
    auto withQuery = parts.URL();
    if (!withQuery) return nullptr;
    return navigate(URLRequest(*withQuery), WebNavigationType::FormSubmitted, std::nullopt);
}

// The navigation returned only names the attempt: the delegate may still cancel it, or answer
// later. Until it allows the new load, a running one goes on undisturbed.
Ref<WebNavigation> WebView::navigate(URLRequest request, WebNavigationType type, std::optional<size_t> historyTarget,
                                     std::optional<std::string> content) {
    // start() dereferences the URL without a check, so requests lacking one have to end here.
    if (!request.URL()) return nullptr;
    auto navigation = make<WebNavigation>(request, type);
    auto delegate = navigationDelegate();
    if (!delegate) {
        start(navigation, historyTarget, std::move(content));
        return navigation;
    }
    WeakRef<WebView> weak = sharedAs<WebView>();
    delegate->decidePolicyForNavigationAction(
        sharedAs<WebView>(), WebNavigationAction(request, type),
        [weak, navigation, historyTarget, content](WebNavigationActionPolicy policy) {
            // The answer may come after the view is gone, hence the weak reference. A cancelled
            // navigation is simply let go, with no further delegate call.
            auto self = weak.lock();
            if (self && policy == WebNavigationActionPolicy::Allow) self->start(navigation, historyTarget, content);
        });
    return navigation;
}

void WebView::start(const Ref<WebNavigation>& navigation, std::optional<size_t> historyTarget,
                    std::optional<std::string> content) {
    // historyTarget is not handed over, because the engine keeps its own history.
    if (auto* presenting = engine()) {
        if (content) {
            presenting->loadHTMLString(navigation, *content, *navigation->request().URL());
        } else {
            presenting->load(navigation);
        }
        return;
    }
    // The previous load has to be cleared before loading_ and url_ are set, since stopLoading()
    // resets both.
    stopLoading();
    // Cookies are added to a copy, so the navigation's own request stays as the caller gave it.
    auto request = navigation->request();
    if (auto cookie = cookieHeaderFor(*request.URL())) request.setValue(*cookie, "Cookie");
    // Set before the delegate hears of the start, so that isLoading(), URL() and
    // currentNavigation() already describe this navigation inside its call.
    loading_ = navigation;
    url_ = request.URL();
    if (auto delegate = navigationDelegate()) delegate->didStartProvisionalNavigation(sharedAs<WebView>(), navigation);
    // The delegate may have started another navigation meanwhile.
    if (loading_ != navigation) return;

    WeakRef<WebView> weak = sharedAs<WebView>();
    if (content) {
        // A made-up successful HTML response lets given markup take the same path through finish()
        // as a page from the network. Queueing it keeps the finish from being reported inside the
        // call that started it.
        auto response = make<HTTPURLResponse>(*request.URL(), 200,
                                              URLRequest::HeaderFields{{"Content-Type", "text/html; charset=utf-8"}});
        DispatchQueue::main().async([weak, navigation, historyTarget, response, content] {
            if (auto self = weak.lock()) self->finish(navigation, response, *content, nullptr, historyTarget);
        });
        return;
    }
    task_ = session_->dataTaskWithRequest(
        request, [weak, navigation, historyTarget](const Ref<URLSessionTask>&, const Ref<HTTPURLResponse>& response,
                                                   const std::string& data, const Ref<Error>& error) {
            // View state and delegate belong to the main thread, so the result is carried there
            // before anything is touched.
            DispatchQueue::main().async([weak, navigation, historyTarget, response, data, error] {
                if (auto self = weak.lock()) self->finish(navigation, response, data, error, historyTarget);
            });
        });
    if (task_) {
        task_->resume();
    }
}

// This and the queries below read engine_ and not engine(), so merely asking for state does not
// create an engine.
bool WebView::canGoBack() const { return engine_ ? engine_->canGoBack() : historyIndex_ > 0; }

std::optional<kit::URL> WebView::URL() const { return engine_ ? engine_->URL() : url_; }

bool WebView::isLoading() const { return engine_ ? engine_->isLoading() : loading_ != nullptr; }

Ref<WebNavigation> WebView::currentNavigation() const {
    if (engine_) return engine_->currentNavigation();
    return loading_ ? loading_ : shown_;
}

double WebView::estimatedProgress() const {
    if (engine_) return engine_->estimatedProgress();
    // A headless load reports no steps in between: 0 while it runs, then 1.
    return loading_ ? 0.0 : 1.0;
}

// Clearing loading_ is what silences the old navigation: a completion already queued, or one
// caused by the cancel, no longer matches it in finish().
void WebView::stopLoading() {
    if (engine_) engine_->stopLoading();
    if (task_) task_->cancel();
    task_ = nullptr;
    if (loading_) {
        loading_ = nullptr;
        url_ = committedURL_;
    }
}

void WebView::finish(const Ref<WebNavigation>& navigation, const Ref<HTTPURLResponse>& response,
                     const std::string& body, const Ref<Error>& error, std::optional<size_t> historyTarget) {
    if (loading_ != navigation) return;  // replaced or stopped
    loading_ = nullptr;
    task_ = nullptr;
    auto delegate = navigationDelegate();
    // Only a transport error or a missing response is a failure. A page answered with status 404
    // is committed like any other.
    if (error || !response) {
        url_ = committedURL_;
        if (delegate) delegate->didFailProvisionalNavigation(sharedAs<WebView>(), navigation, error);
        return;
    }
    storeCookies(*response);
    const auto type = response->MIMEType().value_or("text/html");
    document_ = type == "text/html" || type == "application/xhtml+xml" ? WebDocument::documentWithHTML(body)
                                                                       : WebDocument::documentWithText(body);
    // The response's URL is used, not the request's, so after a redirect the address, the base for
    // form actions and the history entry name the page that really came.
    url_ = response->URL();
    document_->setURL(url_);
    committedURL_ = url_;
    shown_ = navigation;
    // A step back reuses its entry, rewritten in case of a redirect. Otherwise the entries after
    // the current one are cut: with A, B, C and B shown, loading D leaves A, B, D and index 2. A
    // target beyond the end, possible when a late policy answer follows loads that shortened the
    // history, is treated as a new page.
    if (historyTarget && *historyTarget < history_.size()) {
        historyIndex_ = *historyTarget;
        history_[historyIndex_] = *url_;
    } else {
        if (!history_.empty())
            history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(historyIndex_) + 1, history_.end());
        history_.push_back(*url_);
        historyIndex_ = history_.size() - 1;
    }
    // Comes last, when the state is complete, so the delegate can read the page or begin another
    // navigation from here.
    if (delegate) delegate->didFinishNavigation(sharedAs<WebView>(), navigation);
}

void WebView::storeCookies(const HTTPURLResponse& response) {
    auto host = response.URL().host();
    if (!host) return;
    for (const auto& [field, joined] : response.allHeaderFields()) {
        if (!equalsIgnoringASCIICase(field, "Set-Cookie")) continue;
        for (const auto& value : splitSetCookie(joined)) storeCookie(*host, value);
    }
}

void WebView::storeCookie(const std::string& host, const std::string& setCookie) {
    const auto pair = setCookie.substr(0, setCookie.find(';'));
    // The first "=" divides name and value, so "t=a=b" stores "a=b" under "t".
    const auto equals = pair.find('=');
    if (equals == std::string::npos) return;
    Cookie cookie{lowercased(host), trimmed(pair.substr(0, equals)), trimmed(pair.substr(equals + 1))};
    if (cookie.name.empty()) return;
    // Walks the attributes after the pair: "id=7; Path=/; Secure" yields "Path=/" and then
    // "Secure". Only Secure has an effect here.
    for (auto at = setCookie.find(';'); at != std::string::npos; at = setCookie.find(';', at + 1)) {
        const auto end = setCookie.find(';', at + 1);
        const auto attribute = trimmed(setCookie.substr(at + 1, end == std::string::npos ? end : end - at - 1));
        if (equalsIgnoringASCIICase(attribute, "Secure")) cookie.secure = true;
    }
    // Both keys are read before the assignment moves the cookie's contents. A cookie of the same
    // host and name is replaced.
    cookies_[cookie.host][cookie.name] = std::move(cookie);
}

// Looks up the exact host in lower case, as storeCookie() filed it, so a subdomain is a host of
// its own. Cookies are joined in name order, as "a=1; b=2"; none is answered instead of an empty
// text, so start() adds no empty header.
std::optional<std::string> WebView::cookieHeaderFor(const kit::URL& url) const {
    auto host = url.host();
    if (!host) return std::nullopt;
    auto it = cookies_.find(lowercased(*host));
    if (it == cookies_.end()) return std::nullopt;
    const bool secureChannel = url.scheme() && equalsIgnoringASCIICase(*url.scheme(), "https");
    std::string header;
    for (const auto& [name, cookie] : it->second) {
        if (cookie.secure && !secureChannel) continue;
        if (!header.empty()) header += "; ";
        header += name + '=' + cookie.value;
    }
    if (header.empty()) return std::nullopt;
    return header;
}

std::vector<WebView::Cookie> WebView::cookies() const {
    std::vector<Cookie> all;
    for (const auto& [host, named] : cookies_) {
        for (const auto& [name, cookie] : named) all.push_back(cookie);
    }
    return all;
}

void WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    if (auto* presenting = engine()) {
        presenting->evaluateJavaScript(script, std::move(completion));
        return;
    }
    // Against the page shown now, like a script engine would; the answer comes later.
    Ref<Error> error;
    // The script runs at once and only its answer is queued, so a page that comes in between does
    // not alter the value.
    auto value = WebElementScript::evaluate(document_, script, &error);
    DispatchQueue::main().async([completion = std::move(completion), value = std::move(value), error] {
        if (completion) completion(value, error);
    });
}

// Puts navigations the engine begins itself to the same delegate question that navigate() asks;
// the handler is passed on for the delegate to answer.
void WebView::engineDecidePolicy(const WebNavigationAction& action,
                                 std::function<void(WebNavigationActionPolicy)> decisionHandler) {
    if (auto delegate = navigationDelegate()) {
        delegate->decidePolicyForNavigationAction(sharedAs<WebView>(), action, std::move(decisionHandler));
    } else {
        decisionHandler(WebNavigationActionPolicy::Allow);
    }
}

// These reports only forward to the delegate. loading_, url_ and the history stay untouched,
// because with an engine the queries are answered by it.
void WebView::engineDidStart(const Ref<WebNavigation>& navigation) {
    if (auto delegate = navigationDelegate()) delegate->didStartProvisionalNavigation(sharedAs<WebView>(), navigation);
}

void WebView::engineDidFinish(const Ref<WebNavigation>& navigation) {
    if (auto delegate = navigationDelegate()) delegate->didFinishNavigation(sharedAs<WebView>(), navigation);
}

void WebView::engineDidFail(const Ref<WebNavigation>& navigation, const Ref<Error>& error) {
    if (auto delegate = navigationDelegate()) {
        delegate->didFailProvisionalNavigation(sharedAs<WebView>(), navigation, error);
    }
}

}  // namespace kit
