/*
 * Hands the application name to the alerts and the engine factory to the web hook, and finds the
 * pieces through the running presenter.
 */
#include "qt/QtPlatformPieces.h"

namespace kit::qt {

QtPlatformPieces::QtPlatformPieces(QtPresenter::StartOptions options)
    : alerts_(std::move(options.applicationName)), webEngine_(std::move(options.webEngine)) {}

QtPlatformPieces* QtPlatformPieces::shared() {
    auto* presenter = QtPresenter::shared();
    return presenter ? presenter->pieces() : nullptr;
}

}  // namespace kit::qt
