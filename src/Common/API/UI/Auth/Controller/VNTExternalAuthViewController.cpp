/*
 * Runs the web sign-in from opening the server's page to storing the account, mostly in answer to
 * the web view's navigation callbacks. open comes first: the server checks, the SAML load and the
 * stored server address depend on the features it keeps. The start of a navigation captures the
 * typed address and its finish looks for the key, so the user name stored with a key comes from an
 * earlier callback. The mutex guards the kept state, and web view calls and hooks run without it.
 */
#include "Common/API/UI/Auth/Controller/VNTExternalAuthViewController.h"

#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/UI/Auth/Controller/WKWebView+VantoraCommon.h"
#include "Common/API/VNTAccount.h"
#include "Common/Client/VNTClient.h"
#include "Common/Utilities/Log/VNTLog.h"

void VNTExternalAuthViewController::open(const kit::Ref<VNTFeatures>& features, bool autoSelected) {
    auto url = features ? features->apiWebAuthURL() : std::nullopt;
    std::optional<kit::URLRequest> request;
    if (url) {
        // Without features or a web sign-in address the request stays empty and replaces the
        // former one; the delegate is still set, but nothing loads.
        request = kit::URLRequest(*url);
    }
    {
        std::lock_guard lock(mutex_);
        features_ = features;
        request_ = request;
        autoSelected_ = autoSelected;
    }
    auto view = webView();
    if (!view) {
        return;
    }
    // Set before the load, so that the first navigation already reports here.
    view->setNavigationDelegate(sharedAs<VNTExternalAuthViewController>());
    if (request) {
        view->loadRequest(*request);
    }
}

// Leaves request_ alone: request() still gives the address that open was asked to load.
void VNTExternalAuthViewController::loadSAML() {
    auto current = features();
    auto url = current ? current->apiWebSamlLoginURL() : std::nullopt;
    if (auto view = webView(); view && url) {
        view->loadRequest(kit::URLRequest(*url));
    }
}

void VNTExternalAuthViewController::back() {
    if (auto view = webView()) {
        view->goBack();
    }
}

void VNTExternalAuthViewController::decidePolicyForNavigationAction(
    const kit::Ref<kit::WebView>&, const kit::WebNavigationAction&,
    std::function<void(kit::WebNavigationActionPolicy)> decisionHandler) {
    // Sign-in may pass through other servers, so no navigation is refused; the limits lie in which
    // pages a key is taken from and an address is written to.
    decisionHandler(kit::WebNavigationActionPolicy::Allow);
}

void VNTExternalAuthViewController::didStartProvisionalNavigation(const kit::Ref<kit::WebView>& webView,
                                                                  const kit::Ref<kit::WebNavigation>&) {
    didBegin(webView->URL());
    // The page being left is still loaded: a submitted form still holds the typed address.
    auto captured = VantoraCommon::email(webView);
    std::lock_guard lock(mutex_);
    // Replaced at each start, so it holds what the last page left behind yielded.
    email_ = std::move(captured);
}

bool VNTExternalAuthViewController::isOfSignInServer(const kit::URL& page) const {
    auto current = features();
    auto server = current ? current->apiURL() : std::nullopt;
    // Without features or a server address no page matches, so no key is taken.
    return server && VantoraCommon::isSameServer(page, *server);
}

bool VNTExternalAuthViewController::mayReceiveEmail(const kit::URL& page) const {
    // Tested before locking: isOfSignInServer locks the same non-recursive mutex through
    // features().
    if (isOfSignInServer(page)) {
        return true;
    }
    std::lock_guard lock(mutex_);
    return identityProvider_ && VantoraCommon::isSameServer(page, *identityProvider_);
}

void VNTExternalAuthViewController::noteIdentityProvider(const kit::Ref<kit::WebNavigation>& navigation,
                                                         const std::optional<kit::URL>& page) {
    auto current = features();
    auto samlLogin = current ? current->apiWebSamlLoginURL() : std::nullopt;
    const auto& requested = navigation->request().URL();
    // The navigation's request tells what was asked for, page where it ended. Asked for the SAML
    // page and ended on another host: that host is noted. Ended on the sign-in server, or asked
    // for anything else: nothing changes.
    if (!samlLogin || !page || !requested || requested->absoluteString() != samlLogin->absoluteString() ||
        isOfSignInServer(*page)) {
        return;
    }
    std::lock_guard lock(mutex_);
    identityProvider_ = page;
}

void VNTExternalAuthViewController::didFinishNavigation(const kit::Ref<kit::WebView>& webView,
                                                        const kit::Ref<kit::WebNavigation>& navigation) {
    // Another navigation began before this finish came: its page is no longer the one shown.
    if (!navigation || navigation != webView->currentNavigation()) {
        return;
    }
    // The key and the address of the page that holds it, read together.
    const auto key = VantoraCommon::textWithDocumentURL(webView, VantoraCommon::kApiKeyScript);
    didFinish(webView->URL());
    // Must precede the prefill below, so that a provider's page can be filled at the very finish
    // that revealed it.
    noteIdentityProvider(navigation, webView->URL());
    auto account = VNTAccount::shared();
    if (key && !key->text.empty()) {
        // A key whose document has no address is refused too.
        if (key->documentURL && isOfSignInServer(*key->documentURL)) {
            auto current = features();
            auto server = current ? current->apiURL() : std::nullopt;
            account->setApiUrlString(server ? server->absoluteString() : std::string(), autoSelected());
            account->setToken(key->text);
            // Captured when this navigation started, from the page before the one showing the key.
            account->setUsername(email());
            account->save();
            VNTClient::sharedInstance()->startMonitoringNetworkReachability();
            close();
            // The accessor returns a copy and releases the lock, so the callback may use this
            // object's accessors.
            if (auto completed = userAccountVerificationCompleted()) {
                completed();
            }
        } else {
            VNTLogWarn("An API key on a page of another server than the one signed in to was not taken: {}",
                       key->documentURL ? key->documentURL->host().value_or("") : std::string());
        }
    }
    // The stored address goes only into the forms of the sign-in server and its identity provider.
    const auto field = VantoraCommon::textWithDocumentURL(webView, VantoraCommon::kEmailFieldScript);
    // Only an empty field is filled, which keeps text already there. This also runs after a key
    // was stored, and then uses the new user name.
    if (field && field->text.empty() && field->documentURL && mayReceiveEmail(*field->documentURL)) {
        VantoraCommon::setEmail(webView, account->username());
    }
}

kit::Ref<VNTFeatures> VNTExternalAuthViewController::features() const {
    std::lock_guard lock(mutex_);
    return features_;
}

std::optional<kit::URLRequest> VNTExternalAuthViewController::request() const {
    std::lock_guard lock(mutex_);
    return request_;
}

bool VNTExternalAuthViewController::autoSelected() const {
    std::lock_guard lock(mutex_);
    return autoSelected_;
}

std::string VNTExternalAuthViewController::email() const {
    std::lock_guard lock(mutex_);
    return email_;
}

void VNTExternalAuthViewController::setUserAccountVerificationCompleted(Callback callback) {
    std::lock_guard lock(mutex_);
    userAccountVerificationCompleted_ = std::move(callback);
}

VNTExternalAuthViewController::Callback VNTExternalAuthViewController::userAccountVerificationCompleted() const {
    std::lock_guard lock(mutex_);
    return userAccountVerificationCompleted_;
}
