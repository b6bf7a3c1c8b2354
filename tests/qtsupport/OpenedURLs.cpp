/*
 * Registers the object as Qt's handler for each scheme, records arriving URLs in order, and gives
 * the schemes back on destruction.
 */
#include "OpenedURLs.h"

#include <QDesktopServices>

OpenedURLs::OpenedURLs(QStringList schemes) : schemes_(std::move(schemes)) {
    for (const auto& scheme : schemes_) {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
}

OpenedURLs::~OpenedURLs() {
    for (const auto& scheme : schemes_) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

void OpenedURLs::open(const QUrl& url) { urls_.push_back(url); }
