#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Common/API/VNTFeatures.h"
#include "appkit/ViewController.h"
#include "foundation/URLRequest.h"
#include "services/WebNavigationDelegate.h"
#include "services/WebView.h"

// The web sign-in: shows the server's sign-in page (its own or its SAML provider's) in a web
// view, lets the user sign in there and reads the account's API key from the page the server
// shows at the end. The key is read together with the address of the document that holds it
// and taken only when that document is of the server being signed in to (same scheme, host
// and port), and only from the navigation the web view still shows: never from a page the
// sign-in was sent on to elsewhere, nor from one that sent the window back to the server as
// it finished. The key is never logged. The stored e-mail address goes only into the forms of
// the server and of its identity provider (where the server's SAML sign-in page sent the
// window). The window scene around it derives from it and fills the hooks. Main thread.
class VNTExternalAuthViewController : public kit::ViewController, public kit::WebNavigationDelegate {
public:
    using Callback = std::function<void()>;
    using kit::ViewController::ViewController;

    // Loads the server's web sign-in page.
    void open(const kit::Ref<VNTFeatures>& features, bool autoSelected);
    // Loads the server's SAML sign-in page.
    void loadSAML();
    void back();

    // Hooks for the window scene, empty here: the sign-in finished; a navigation started;
    // a navigation finished.
    virtual void close() {}
    virtual void didBegin(const std::optional<kit::URL>& url) {}
    virtual void didFinish(const std::optional<kit::URL>& url) {}

    void decidePolicyForNavigationAction(const kit::Ref<kit::WebView>& webView, const kit::WebNavigationAction& action,
                                         std::function<void(kit::WebNavigationActionPolicy)> decisionHandler) override;
    // Captures the address typed into the page that is being left.
    void didStartProvisionalNavigation(const kit::Ref<kit::WebView>& webView,
                                       const kit::Ref<kit::WebNavigation>& navigation) override;
    // Stores the account when the page shown holds the key, then prefills the "email" field.
    void didFinishNavigation(const kit::Ref<kit::WebView>& webView,
                             const kit::Ref<kit::WebNavigation>& navigation) override;

    // Outlet, held weakly.
    kit::Ref<kit::WebView> webView() const { return webView_.lock(); }
    void setWebView(const kit::Ref<kit::WebView>& webView) { webView_ = webView; }
    kit::Ref<VNTFeatures> features() const;
    std::optional<kit::URLRequest> request() const;
    bool autoSelected() const;
    std::string email() const;
    void setUserAccountVerificationCompleted(Callback callback);
    Callback userAccountVerificationCompleted() const;

private:
    // The page lies on the server the sign-in is for.
    bool isOfSignInServer(const kit::URL& page) const;
    // The page lies on the server or on its identity provider.
    bool mayReceiveEmail(const kit::URL& page) const;
    // A load of the server's SAML sign-in page that ended elsewhere ended at the server's
    // identity provider.
    void noteIdentityProvider(const kit::Ref<kit::WebNavigation>& navigation, const std::optional<kit::URL>& page);

    kit::WeakRef<kit::WebView> webView_;
    mutable std::mutex mutex_;
    kit::Ref<VNTFeatures> features_;
    std::optional<kit::URLRequest> request_;
    bool autoSelected_ = false;
    std::string email_;
    std::optional<kit::URL> identityProvider_;
    Callback userAccountVerificationCompleted_;
};
