#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/NotificationCenter.h"
#include "services/WebDocument.h"
#include "services/WebView.h"
#include "services/WebViewEngine.h"

class QLabel;
class QVariant;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace kit::qtweb {

class NavigationPage;

// Presents a kit::WebView with Qt WebEngine: a QWebEngineView placed over the view's frame in
// its window's widget, on a private (off-the-record) profile of its own that is dropped, with
// its cookies and storage, when the window closes.
//
// Every main-frame navigation the page starts is put to the web view's delegate first and
// refused unless it is allowed at once; a plain-HTTP page after an HTTPS one is refused
// outright, and so is any navigation, in any frame, to a scheme that is not the web's
// (mailto:, file:, another program's handler), which the engine would hand to the desktop.
// Certificates the engine cannot verify are trusted only through the authorities the process
// added (CertificateTrust). The delegate hears starts, finishes and failures from the main run
// loop, never from inside the engine's own callbacks, so it may wait for scripts.
//
// The delegate is told of a start after the engine has begun; by then the page being left
// may already be replaced. So when a navigation begins, the engine copies the page being left
// (its markup with the fields' current values), and scripts the delegate evaluates while it
// hears of that start read the copy. Every other script runs in the page, in a world of its
// own apart from the page's scripts. Main thread only.
class QtWebViewEngine : public kit::WebViewEngine {
public:
    explicit QtWebViewEngine(const Ref<WebView>& webView);
    ~QtWebViewEngine() override;
    QtWebViewEngine(const QtWebViewEngine&) = delete;
    QtWebViewEngine& operator=(const QtWebViewEngine&) = delete;

    // Why the engine cannot run in this process (no widget application, the engine's page
    // process missing, the root user with the engine's sandbox on); empty when it can.
    static std::string unavailableReason();

    void load(const Ref<WebNavigation>& navigation) override;
    void loadHTMLString(const Ref<WebNavigation>& navigation, const std::string& html,
                        const kit::URL& baseURL) override;
    bool canGoBack() const override;
    Ref<WebNavigation> goBack() override;
    void stopLoading() override;
    std::optional<kit::URL> URL() const override;
    bool isLoading() const override;
    Ref<WebNavigation> currentNavigation() const override;
    double estimatedProgress() const override;
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;

private:
    enum class EventKind { Start, Finish, Fail };
    struct Event {
        EventKind kind;
        Ref<WebNavigation> navigation;
        Ref<Error> error;
        // Start only: the page being left, once copied.
        Ref<WebDocument> pageLeft;
        bool ready = true;
    };
    // A navigation the web view asked for, recognised when the page starts it.
    struct Expected {
        Ref<WebNavigation> navigation;
        QWebEnginePage::NavigationType type;
        bool approved;
        // The address the page shows for it (the base URL of markup).
        QUrl shownURL;
    };

    bool decideNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame);
    bool askDelegate(const Ref<WebNavigation>& navigation);
    void begin(const Ref<WebNavigation>& navigation, const QUrl& shownURL);
    void copyPageLeft(const Ref<WebNavigation>& navigation);
    void pageLeftCopied(const Ref<WebNavigation>& navigation, const QVariant& markup);
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void end(EventKind kind, const Ref<Error>& error);
    void enqueue(Event event);
    void scheduleDelivery();
    void deliver();
    void answerScript(std::uint64_t id, const QVariant& value);
    void failPendingScripts(const Ref<Error>& error);
    void place();
    void showUnavailable(const std::string& reason);
    void close();
    Ref<Error> unavailableError() const;

    WeakRef<WebView> webView_;
    // Receives the engine's signals; deleted first, so none arrives during teardown.
    std::unique_ptr<QObject> receiver_;
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<NavigationPage> page_;
    QPointer<QWebEngineView> view_;
    QPointer<QLabel> unavailableLabel_;
    std::string unavailable_;
    bool closed_ = false;
    int geometryObserver_ = 0;
    NotificationCenter::Token closeObserver_ = 0;
    // Callbacks of the engine and the run loop outlive nothing: they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::optional<Expected> expected_;
    Ref<WebNavigation> current_;
    // The navigation that brought the page shown.
    Ref<WebNavigation> shown_;
    QUrl currentURL_;
    bool sawHTTPS_ = false;
    double progress_ = 1.0;
    std::optional<kit::URL> lastURL_;

    std::deque<Event> events_;
    bool deliveryScheduled_ = false;
    bool delivering_ = false;
    Ref<WebDocument> pageLeft_;

    std::uint64_t nextScript_ = 1;
    std::map<std::uint64_t, ScriptCompletion> scripts_;
};

}  // namespace kit::qtweb
