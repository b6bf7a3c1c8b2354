/*
 * Installs a web view engine factory while it lives, then clears it.
 */
#include "qt/QtWebEngineHook.h"

namespace kit::qt {

QtWebEngineHook::QtWebEngineHook(WebView::EngineFactory engine) { WebView::setEngineFactory(std::move(engine)); }

QtWebEngineHook::~QtWebEngineHook() { WebView::setEngineFactory(nullptr); }

}  // namespace kit::qt
