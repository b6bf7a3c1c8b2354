#pragma once

#include "services/WebView.h"

namespace kit::qtweb {

// Lets the programs' web views (the web sign-in) run on Qt WebEngine. Call it once, before
// kit::qt::QtPresenter::start: it sets what the engine needs before the QApplication exists
// (shared OpenGL contexts) and answers the engine for the presenter's start options, whose
// platform pieces hand it to the web views made while the presenter runs. Web views made
// without a running presenter stay headless.
//
// The engine's sandbox stays on. Only a test running as root turns it off, in its own
// environment (QTWEBENGINE_DISABLE_SANDBOX=1).
WebView::EngineFactory prepareEngine();

}  // namespace kit::qtweb
