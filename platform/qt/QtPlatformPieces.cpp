#include "qt/QtPlatformPieces.h"

#include "qt/QtAlertPresenter.h"
#include "qt/QtClipboard.h"
#include "qt/QtFilePanelPresenter.h"

namespace kit::qt {

void QtPlatformPieces::install() {
    QtClipboard::install();
    QtAlertPresenter::install();
    QtFilePanelPresenter::install();
}

void QtPlatformPieces::uninstall() {
    QtFilePanelPresenter::uninstall();
    QtAlertPresenter::uninstall();
    QtClipboard::uninstall();
}

}  // namespace kit::qt
