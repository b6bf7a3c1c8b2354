#include "qt/web/QtWeb.h"

#include <QCoreApplication>

#include "qt/QtPresenter.h"
#include "qt/web/QtWebViewEngine.h"
#include "services/WebView.h"

namespace kit::qtweb {

void install() {
    // Too late once the application exists; the engine then warns and draws without sharing.
    if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebView::setEngineFactory([](const Ref<WebView>& webView) -> std::unique_ptr<WebViewEngine> {
        if (!qt::QtPresenter::isRunning()) return nullptr;
        return std::make_unique<QtWebViewEngine>(webView);
    });
}

}  // namespace kit::qtweb
