#pragma once

#include "services/WebView.h"

namespace kit::qt {

// The browser engine that web views made while the presenter runs load in: the program's
// engine is the model's from construction to destruction, after which web views made are
// headless again.
class QtWebEngineHook {
public:
    explicit QtWebEngineHook(WebView::EngineFactory engine);
    ~QtWebEngineHook();
    QtWebEngineHook(const QtWebEngineHook&) = delete;
    QtWebEngineHook& operator=(const QtWebEngineHook&) = delete;
};

}  // namespace kit::qt
