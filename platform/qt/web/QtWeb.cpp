#include "qt/web/QtWeb.h"

#include <QCoreApplication>

#include "qt/QtPresenter.h"
#include "qt/web/QtWebViewEngine.h"

namespace kit::qtweb {

WebView::EngineFactory prepareEngine() {
    // Too late once the application exists; the engine then warns and draws without sharing.
    if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return [](const Ref<WebView>& webView) -> std::unique_ptr<WebViewEngine> {
        // A web view made while the presenter ran may load after it stopped.
        if (!qt::QtPresenter::isRunning()) return nullptr;
        return std::make_unique<QtWebViewEngine>(webView);
    };
}

}  // namespace kit::qtweb
