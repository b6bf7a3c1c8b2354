#include "qt/web/QtWebViewEngine.h"

#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLibraryInfo>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtDebug>

#include "appkit/Window.h"
#include "foundation/DispatchQueue.h"
#include "qt/QtPresenter.h"
#include "qt/web/CertificateTrust.h"
#include "qt/web/NavigationPage.h"
#include "services/WebElementScript.h"

namespace kit::qtweb {

namespace {

constexpr const char* kErrorDomain = "kit.qtweb";
constexpr long kErrorEngineUnavailable = 1;
constexpr long kErrorNavigationRefused = 2;
constexpr long kErrorScriptFailed = 3;
constexpr long kErrorLoadFailed = 4;

// How long a copy of the page being left may take before the start is told without it (a
// page process that ended meanwhile never answers).
constexpr int kPageLeftCopyTimeoutMs = 3000;

// Runs in the engine's own world: the page being left with the values its fields hold now,
// as markup, without its scripts.
constexpr const char* kCopyPageLeftScript = R"JS((function () {
  var copy = document.documentElement.cloneNode(true);
  var live = document.documentElement.querySelectorAll('input, textarea');
  var copied = copy.querySelectorAll('input, textarea');
  for (var i = 0; i < live.length && i < copied.length; ++i) {
    if (live[i].tagName === 'TEXTAREA') {
      copied[i].textContent = live[i].value;
    } else {
      copied[i].setAttribute('value', live[i].value);
      if (live[i].checked) copied[i].setAttribute('checked', ''); else copied[i].removeAttribute('checked');
    }
  }
  copy.querySelectorAll('script').forEach(function (script) { script.remove(); });
  return copy.outerHTML;
})())JS";

Ref<Error> makeError(long code, const std::string& description) {
    return Error::make(kErrorDomain, code, {{kLocalizedDescriptionKey, description}});
}

std::optional<kit::URL> kitURL(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return std::nullopt;
    return kit::URL::URLWithString(url.toString(QUrl::FullyEncoded).toStdString());
}

QUrl qtURL(const kit::URL& url) { return QUrl(QString::fromStdString(url.absoluteString()), QUrl::StrictMode); }

WebNavigationType navigationType(QWebEnginePage::NavigationType type) {
    switch (type) {
        case QWebEnginePage::NavigationTypeLinkClicked: return WebNavigationType::LinkActivated;
        case QWebEnginePage::NavigationTypeFormSubmitted: return WebNavigationType::FormSubmitted;
        case QWebEnginePage::NavigationTypeBackForward: return WebNavigationType::BackForward;
        case QWebEnginePage::NavigationTypeReload: return WebNavigationType::Reload;
        default: return WebNavigationType::Other;
    }
}

nlohmann::json jsonOf(const QVariant& value) {
    const auto json = QJsonValue::fromVariant(value);
    switch (json.type()) {
        case QJsonValue::Bool: return json.toBool();
        case QJsonValue::Double: return json.toDouble();
        case QJsonValue::String: return json.toString().toStdString();
        case QJsonValue::Array:
            return nlohmann::json::parse(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact).toStdString());
        case QJsonValue::Object:
            return nlohmann::json::parse(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact).toStdString());
        default: return nullptr;
    }
}

// The schemes of web pages, the only ones the browser opens on its own.
bool isWebScheme(const QString& scheme) { return scheme == QStringLiteral("http") || scheme == QStringLiteral("https"); }

// Contents the engine makes itself (empty and inline frames, markup the web view loads),
// which reach no other program.
bool isEngineScheme(const QString& scheme) {
    return scheme == QStringLiteral("about") || scheme == QStringLiteral("data") || scheme == QStringLiteral("blob");
}

// Whether the engine was told to run without its sandbox, in one of the two ways it reads.
bool sandboxTurnedOff() {
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ', Qt::SkipEmptyParts).contains("--no-sandbox");
}

QString pageProcessPath() {
    const auto configured = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!configured.isEmpty()) return configured;
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
}

}  // namespace

std::string QtWebViewEngine::unavailableReason() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return "the program shows no windows";
    if (!QFileInfo(pageProcessPath()).isExecutable()) {
        return "its page process is not installed (" + pageProcessPath().toStdString() + ")";
    }
    // Asked to run for the root user with its sandbox on, the engine ends the whole program.
    if (::geteuid() == 0 && !sandboxTurnedOff()) return "it does not run for the root user with its sandbox on";
    return {};
}

QtWebViewEngine::QtWebViewEngine(const Ref<WebView>& webView) : webView_(webView), receiver_(new QObject) {
    if (auto* presenter = qt::QtPresenter::shared()) {
        std::weak_ptr<bool> alive = alive_;
        geometryObserver_ = presenter->addGeometryObserver(webView, [this, alive] {
            if (!alive.expired()) place();
        });
    }
    closeObserver_ = NotificationCenter::defaultCenter().addObserver(
        kWindowWillCloseNotification, nullptr, [this, alive = std::weak_ptr<bool>(alive_)](const Notification& notice) {
            if (alive.expired()) return;
            auto view = webView_.lock();
            auto window = view ? view->window() : nullptr;
            if (window && notice.object == window) close();
        });

    unavailable_ = unavailableReason();
    if (!unavailable_.empty()) {
        showUnavailable(unavailable_);
        return;
    }
    // No storage name: off the record, nothing of the sign-in reaches the disk.
    profile_ = std::make_unique<QWebEngineProfile>();
    page_ = std::make_unique<NavigationPage>(
        profile_.get(), [this](const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
            return decideNavigation(url, type, isMainFrame);
        });
    QObject::connect(page_.get(), &QWebEnginePage::loadingChanged, receiver_.get(),
                     [this](const QWebEngineLoadingInfo& info) { loadingChanged(info); });
    QObject::connect(page_.get(), &QWebEnginePage::loadProgress, receiver_.get(),
                     [this](int percent) { progress_ = percent / 100.0; });
    QObject::connect(page_.get(), &QWebEnginePage::certificateError, receiver_.get(),
                     [](const QWebEngineCertificateError& error) {
                         auto decision = error;
                         // Only an authority unknown to the engine may be one the process added;
                         // every other fault of the certificate stands.
                         if (decision.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
                             CertificateTrust::trusts(decision.certificateChain(), decision.url().host().toStdString())) {
                             decision.acceptCertificate();
                         } else {
                             decision.rejectCertificate();
                         }
                     });
    QObject::connect(page_.get(), &QWebEnginePage::renderProcessTerminated, receiver_.get(),
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         if (status == QWebEnginePage::NormalTerminationStatus) return;
                         showUnavailable("its page process ended unexpectedly");
                     });
    view_ = new QWebEngineView;
    view_->setPage(page_.get());
    place();
}

QtWebViewEngine::~QtWebViewEngine() {
    *alive_ = false;
    alive_.reset();
    if (geometryObserver_ != 0) {
        if (auto* presenter = qt::QtPresenter::shared()) presenter->removeGeometryObserver(geometryObserver_);
    }
    NotificationCenter::defaultCenter().removeObserver(closeObserver_);
    close();
    delete unavailableLabel_.data();
}

void QtWebViewEngine::close() {
    if (closed_) return;
    closed_ = true;
    if (page_) lastURL_ = kitURL(page_->url());
    // The signals go first, then the view, the page and its profile in this order: the
    // engine wants no page left when its profile goes.
    receiver_.reset();
    delete view_.data();
    page_.reset();
    profile_.reset();
    current_ = nullptr;
    shown_ = nullptr;
    expected_.reset();
    events_.clear();
    failPendingScripts(makeError(kErrorScriptFailed, "The page was closed."));
}

Ref<Error> QtWebViewEngine::unavailableError() const {
    return makeError(kErrorEngineUnavailable, "The web browser engine could not start: " + unavailable_ + ".");
}

void QtWebViewEngine::showUnavailable(const std::string& reason) {
    unavailable_ = reason;
    if (!unavailableLabel_) {
        unavailableLabel_ = new QLabel;
        unavailableLabel_->setAlignment(Qt::AlignCenter);
        unavailableLabel_->setWordWrap(true);
        unavailableLabel_->setAutoFillBackground(true);
    }
    unavailableLabel_->setText(QStringLiteral("The sign-in page cannot be shown.\nThe web browser engine could not start: %1.")
                                   .arg(QString::fromStdString(reason)));
    if (view_) view_->hide();
    if (current_) end(EventKind::Fail, unavailableError());
    failPendingScripts(unavailableError());
    place();
}

void QtWebViewEngine::place() {
    auto* presenter = qt::QtPresenter::shared();
    auto webView = webView_.lock();
    QWidget* shown = unavailableLabel_ ? static_cast<QWidget*>(unavailableLabel_.data()) : view_.data();
    if (!presenter || !webView || !shown) return;
    auto window = webView->window();
    auto* host = window ? presenter->widgetForWindow(window) : nullptr;
    const auto frame = host ? presenter->rectInWidget(webView) : QRect();
    if (!host || frame.isEmpty() || webView->isHiddenOrHasHiddenAncestor()) {
        shown->hide();
        return;
    }
    if (shown->parentWidget() != host) shown->setParent(host);
    shown->setGeometry(frame);
    shown->show();
    shown->raise();
}

void QtWebViewEngine::load(const Ref<WebNavigation>& navigation) {
    const auto& request = navigation->request();
    if (closed_ || !page_ || !request.URL()) {
        enqueue({EventKind::Fail, navigation,
                 unavailable_.empty() ? makeError(kErrorLoadFailed, "The page was closed.") : unavailableError(), nullptr,
                 true});
        return;
    }
    const auto url = qtURL(*request.URL());
    QWebEngineHttpRequest httpRequest(url, request.HTTPMethod() == "POST" ? QWebEngineHttpRequest::Post
                                                                           : QWebEngineHttpRequest::Get);
    for (const auto& [field, value] : request.allHTTPHeaderFields()) {
        httpRequest.setHeader(QByteArray::fromStdString(field), QByteArray::fromStdString(value));
    }
    if (request.HTTPBody()) httpRequest.setPostData(QByteArray::fromStdString(*request.HTTPBody()));
    expected_ = Expected{navigation, QWebEnginePage::NavigationTypeTyped, true, url};
    page_->load(httpRequest);
}

void QtWebViewEngine::loadHTMLString(const Ref<WebNavigation>& navigation, const std::string& html,
                                     const kit::URL& baseURL) {
    if (closed_ || !page_) {
        enqueue({EventKind::Fail, navigation, unavailableError(), nullptr, true});
        return;
    }
    expected_ = Expected{navigation, QWebEnginePage::NavigationTypeTyped, true, qtURL(baseURL)};
    page_->setHtml(QString::fromStdString(html), qtURL(baseURL));
}

bool QtWebViewEngine::canGoBack() const { return page_ && !closed_ && page_->history()->canGoBack(); }

Ref<WebNavigation> QtWebViewEngine::goBack() {
    if (!canGoBack()) return nullptr;
    const auto url = page_->history()->backItem().url();
    const auto target = kitURL(url);
    if (!target) return nullptr;
    auto navigation = make<WebNavigation>(URLRequest(*target), WebNavigationType::BackForward);
    expected_ = Expected{navigation, QWebEnginePage::NavigationTypeBackForward, false, url};
    page_->triggerAction(QWebEnginePage::Back);
    return navigation;
}

void QtWebViewEngine::stopLoading() {
    expected_.reset();
    if (page_ && !closed_) page_->triggerAction(QWebEnginePage::Stop);
    if (!current_) return;
    std::erase_if(events_, [&](const Event& event) { return event.navigation == current_; });
    current_ = nullptr;
    progress_ = 1.0;
}

std::optional<kit::URL> QtWebViewEngine::URL() const {
    if (current_) return kitURL(currentURL_);
    if (page_ && !closed_) return kitURL(page_->url());
    return lastURL_;
}

bool QtWebViewEngine::isLoading() const { return current_ != nullptr; }

Ref<WebNavigation> QtWebViewEngine::currentNavigation() const { return current_ ? current_ : shown_; }

double QtWebViewEngine::estimatedProgress() const { return current_ ? progress_ : 1.0; }

bool QtWebViewEngine::askDelegate(const Ref<WebNavigation>& navigation) {
    auto webView = webView_.lock();
    if (!webView) return false;
    // The engine wants its answer now: a delegate that decides later counts as refusing.
    auto decision = std::make_shared<std::optional<WebNavigationActionPolicy>>();
    webView->engineDecidePolicy(WebNavigationAction(navigation->request(), navigation->navigationType()),
                                [decision](WebNavigationActionPolicy policy) {
                                    if (!*decision) *decision = policy;
                                });
    return *decision == WebNavigationActionPolicy::Allow;
}

bool QtWebViewEngine::decideNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
    const auto scheme = url.scheme().toLower();
    // The engine hands a scheme it does not serve (mailto:, file:, another program's handler)
    // to the desktop once the navigation is accepted: the browser opens web pages only, and
    // the markup the web view loads itself.
    const bool ownMarkup = isMainFrame && expected_ && expected_->approved && expected_->type == type;
    if (!isWebScheme(scheme) && !(isEngineScheme(scheme) && (ownMarkup || !isMainFrame))) {
        // The scheme only: the rest of such a link may carry what the page put into it.
        qWarning("A link to another program was refused (scheme \"%s\")", qPrintable(scheme.left(32)));
        if (isMainFrame && type == QWebEnginePage::NavigationTypeRedirect && current_) {
            end(EventKind::Fail, makeError(kErrorNavigationRefused, "A redirect to another program was refused."));
        }
        return false;
    }
    // Frames inside a page follow the engine's own rules (no plain content in a secure page).
    if (!isMainFrame) return true;
    if (closed_) return false;
    if (scheme == QStringLiteral("http") && sawHTTPS_) {
        qWarning("A plain-HTTP page after an HTTPS one was refused: %s", qPrintable(url.host()));
        if (type == QWebEnginePage::NavigationTypeRedirect && current_) {
            end(EventKind::Fail, makeError(kErrorNavigationRefused, "A plain-HTTP page after an HTTPS one was refused."));
        }
        return false;
    }
    if (type == QWebEnginePage::NavigationTypeRedirect && current_) {
        const auto target = kitURL(url);
        if (!target || !askDelegate(make<WebNavigation>(URLRequest(*target), current_->navigationType()))) {
            end(EventKind::Fail, makeError(kErrorNavigationRefused, "The redirect was refused."));
            return false;
        }
        if (scheme == QStringLiteral("https")) sawHTTPS_ = true;
        currentURL_ = url;
        return true;
    }
    // Only the web view loads by address and goes back by itself (the user's own back
    // gestures come here unexpected and are put to the delegate).
    if (expected_ && expected_->type == type) {
        auto expected = *expected_;
        expected_.reset();
        if (!expected.approved && !askDelegate(expected.navigation)) return false;
        begin(expected.navigation, expected.shownURL);
        return true;
    }
    const auto target = kitURL(url);
    if (!target) return false;
    auto navigation = make<WebNavigation>(URLRequest(*target), navigationType(type));
    if (!askDelegate(navigation)) return false;
    begin(navigation, url);
    return true;
}

void QtWebViewEngine::begin(const Ref<WebNavigation>& navigation, const QUrl& shownURL) {
    if (shownURL.scheme().toLower() == QStringLiteral("https")) sawHTTPS_ = true;
    // A navigation that replaces a running one ends it without a word, as a new load does.
    if (current_) std::erase_if(events_, [&](const Event& event) { return event.navigation == current_; });
    current_ = navigation;
    currentURL_ = shownURL;
    progress_ = 0.0;
    copyPageLeft(navigation);
}

void QtWebViewEngine::copyPageLeft(const Ref<WebNavigation>& navigation) {
    enqueue({EventKind::Start, navigation, nullptr, nullptr, false});
    std::weak_ptr<bool> alive = alive_;
    // Sent now, ahead of whatever replaces the page, so it reads the page being left.
    page_->runJavaScript(QString::fromUtf8(kCopyPageLeftScript), QWebEngineScript::ApplicationWorld,
                         [this, alive, navigation](const QVariant& markup) {
                             if (!alive.expired()) pageLeftCopied(navigation, markup);
                         });
    QTimer::singleShot(kPageLeftCopyTimeoutMs, receiver_.get(), [this, navigation] {
        pageLeftCopied(navigation, QVariant());
    });
}

void QtWebViewEngine::pageLeftCopied(const Ref<WebNavigation>& navigation, const QVariant& markup) {
    for (auto& event : events_) {
        if (event.kind != EventKind::Start || event.navigation != navigation || event.ready) continue;
        event.pageLeft = WebDocument::documentWithHTML(markup.toString().toStdString());
        event.ready = true;
        scheduleDelivery();
        return;
    }
}

void QtWebViewEngine::loadingChanged(const QWebEngineLoadingInfo& info) {
    constexpr auto kSamePage = QUrl::RemoveFragment | QUrl::StripTrailingSlash | QUrl::NormalizePathSegments;
    if (!current_ || !info.url().matches(currentURL_, kSamePage)) return;  // an earlier one
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus: end(EventKind::Finish, nullptr); break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            end(EventKind::Fail, makeError(kErrorLoadFailed, info.errorString().toStdString()));
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // Ended by a stop: without a word, as stopLoading() ends one.
            std::erase_if(events_, [&](const Event& event) { return event.navigation == current_; });
            current_ = nullptr;
            progress_ = 1.0;
            break;
        default: break;
    }
}

void QtWebViewEngine::end(EventKind kind, const Ref<Error>& error) {
    auto navigation = std::exchange(current_, nullptr);
    progress_ = 1.0;
    if (navigation && kind == EventKind::Finish) shown_ = navigation;
    if (navigation) enqueue({kind, navigation, error, nullptr, true});
}

void QtWebViewEngine::enqueue(Event event) {
    events_.push_back(std::move(event));
    if (events_.back().ready) scheduleDelivery();
}

void QtWebViewEngine::scheduleDelivery() {
    if (deliveryScheduled_) return;
    deliveryScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    // From the main run loop: outside the engine's callbacks, where the delegate may wait.
    DispatchQueue::main().async([this, alive] {
        if (alive.expired()) return;
        deliveryScheduled_ = false;
        deliver();
    });
}

void QtWebViewEngine::deliver() {
    // A delegate waiting for a script runs the loop again; what came meanwhile is told after
    // it returns, in order.
    if (delivering_) return;
    delivering_ = true;
    std::weak_ptr<bool> alive = alive_;
    while (!alive.expired() && !events_.empty() && events_.front().ready) {
        auto event = std::move(events_.front());
        events_.pop_front();
        auto webView = webView_.lock();
        if (!webView) break;
        switch (event.kind) {
            case EventKind::Start:
                pageLeft_ = event.pageLeft;
                webView->engineDidStart(event.navigation);
                if (!alive.expired()) pageLeft_ = nullptr;
                break;
            case EventKind::Finish: webView->engineDidFinish(event.navigation); break;
            case EventKind::Fail: webView->engineDidFail(event.navigation, event.error); break;
        }
    }
    if (!alive.expired()) delivering_ = false;
}

void QtWebViewEngine::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    if (pageLeft_) {
        Ref<Error> error;
        auto value = WebElementScript::evaluate(pageLeft_, script, &error);
        DispatchQueue::main().async([completion = std::move(completion), value = std::move(value), error] {
            if (completion) completion(value, error);
        });
        return;
    }
    if (closed_ || !page_ || !unavailable_.empty()) {
        auto error = closed_ || !unavailable_.empty() ? unavailableError() : makeError(kErrorScriptFailed, "No page.");
        DispatchQueue::main().async([completion = std::move(completion), error] {
            if (completion) completion(nullptr, error);
        });
        return;
    }
    const auto id = nextScript_++;
    scripts_[id] = std::move(completion);
    std::weak_ptr<bool> alive = alive_;
    page_->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld,
                         [this, alive, id](const QVariant& value) {
                             if (!alive.expired()) answerScript(id, value);
                         });
}

void QtWebViewEngine::answerScript(std::uint64_t id, const QVariant& value) {
    auto it = scripts_.find(id);
    if (it == scripts_.end()) return;
    auto completion = std::move(it->second);
    scripts_.erase(it);
    // Undefined, or a script that threw: the engine gives no value either way.
    auto error = value.isValid() ? nullptr : makeError(kErrorScriptFailed, "The script failed or gave no value.");
    DispatchQueue::main().async([completion = std::move(completion), json = jsonOf(value), error] {
        if (completion) completion(json, error);
    });
}

void QtWebViewEngine::failPendingScripts(const Ref<Error>& error) {
    auto pending = std::exchange(scripts_, {});
    for (auto& [id, completion] : pending) {
        DispatchQueue::main().async([completion = std::move(completion), error] {
            if (completion) completion(nullptr, error);
        });
    }
}

}  // namespace kit::qtweb
