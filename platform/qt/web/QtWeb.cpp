#include "qt/web/QtWeb.h"

#include <QCoreApplication>

#include "qt/QtPlatformPieces.h"
#include "qt/QtPresenter.h"
#include "qt/web/QtWebViewEngine.h"
#include "services/WebView.h"

namespace kit::qtweb {

void install() {
    // Too late once the application exists; the engine then warns and draws without sharing.
    if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Installed with the presenter's other pieces while it runs.
    qt::QtPlatformPieces::setWebEngine([](const Ref<WebView>& webView) -> std::unique_ptr<WebViewEngine> {
        // A web view made while the presenter ran may load after it stopped.
        if (!qt::QtPresenter::isRunning()) return nullptr;
        return std::make_unique<QtWebViewEngine>(webView);
    });
}

}  // namespace kit::qtweb
