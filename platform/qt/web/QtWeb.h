#pragma once

namespace kit::qtweb {

// Lets the programs' web views (the web sign-in) run on Qt WebEngine. Call it once, before
// kit::qt::QtPresenter::start: it sets what the engine needs before the QApplication exists
// (shared OpenGL contexts) and names the engine that the presenter's platform pieces install
// for web views made while it runs. Web views made without a running presenter stay headless.
//
// The engine's sandbox stays on. Only a test running as root turns it off, in its own
// environment (QTWEBENGINE_DISABLE_SANDBOX=1).
void install();

}  // namespace kit::qtweb
