#include "qt/QtPlatformPieces.h"

#include "qt/QtAlertPresenter.h"
#include "qt/QtAppearance.h"
#include "qt/QtClipboard.h"
#include "qt/QtContactPickerPresenter.h"
#include "qt/QtDatePickerEditor.h"
#include "qt/QtDragSource.h"
#include "qt/QtDropTarget.h"
#include "qt/QtFieldEditor.h"
#include "qt/QtFilePanelPresenter.h"
#include "qt/QtMenuPresenter.h"
#include "qt/QtPopoverPresenter.h"
#include "qt/QtStatusItemPresenter.h"
#include "qt/accessibility/AccessibleViews.h"

namespace kit::qt {
namespace {

WebView::EngineFactory& webEngine() {
    static WebView::EngineFactory factory;  // main thread only
    return factory;
}

}  // namespace

void QtPlatformPieces::setWebEngine(WebView::EngineFactory factory) { webEngine() = std::move(factory); }

QtPlatformPieces::QtPlatformPieces() {
    QtClipboard::install();
    QtAlertPresenter::install();
    QtFilePanelPresenter::install();
    QtMenuPresenter::install();
    QtFieldEditor::install();
    QtDatePickerEditor::install();
    QtPopoverPresenter::install();
    QtContactPickerPresenter::install();
    QtDropTarget::install();
    QtDragSource::install();
    QtStatusItemPresenter::install();
    QtAppearance::install();
    AccessibleViews::install();
    WebView::setEngineFactory(webEngine());
}

QtPlatformPieces::~QtPlatformPieces() {
    WebView::setEngineFactory(nullptr);
    AccessibleViews::uninstall();
    QtAppearance::uninstall();
    QtStatusItemPresenter::uninstall();
    QtDragSource::uninstall();
    QtDropTarget::uninstall();
    QtContactPickerPresenter::uninstall();
    QtPopoverPresenter::uninstall();
    QtDatePickerEditor::uninstall();
    QtFieldEditor::uninstall();
    QtMenuPresenter::uninstall();
    QtFilePanelPresenter::uninstall();
    QtAlertPresenter::uninstall();
    QtClipboard::uninstall();
}

}  // namespace kit::qt
