#pragma once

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
#include "qt/QtPresenter.h"
#include "qt/QtStatusItemPresenter.h"
#include "qt/QtWebEngineHook.h"
#include "qt/accessibility/AccessibleViews.h"

namespace kit::qt {

// The platform pieces of the presenter, in place while it runs: the system clipboard behind
// the general pasteboard, alerts and file panels as Qt dialogs, menus as QMenus, the field
// editor, date editors, popovers and the contact picker as pop-ups, drops from other programs
// and drags to them, the status bar's items as tray icons, the desktop's light or dark colour
// scheme, the accessible views and the browser engine of web views when the program has one.
// The presenter owns the one instance. Each piece is a member that puts itself in the model
// when it is made and gives the model back when it is destroyed; members are destroyed in the
// reverse of their order here, so the pieces are given back in the reverse of their making.
class QtPlatformPieces {
public:
    explicit QtPlatformPieces(QtPresenter::StartOptions options);
    QtPlatformPieces(const QtPlatformPieces&) = delete;
    QtPlatformPieces& operator=(const QtPlatformPieces&) = delete;

    // The running presenter's pieces; none while it does not run and while its pieces are
    // being made or given back.
    static QtPlatformPieces* shared();

    QtFieldEditor& fieldEditor() { return fieldEditor_; }
    QtDatePickerEditor& datePickerEditor() { return datePickerEditor_; }
    QtDropTarget& dropTarget() { return dropTarget_; }
    QtDragSource& dragSource() { return dragSource_; }
    QtStatusItemPresenter& statusItems() { return statusItems_; }
    AccessibleViews& accessibleViews() { return accessibleViews_; }

private:
    QtClipboard clipboard_;
    QtAlertPresenter alerts_;
    QtFilePanelPresenter filePanels_;
    QtMenuPresenter menus_;
    QtFieldEditor fieldEditor_;
    QtDatePickerEditor datePickerEditor_;
    QtPopoverPresenter popovers_;
    QtContactPickerPresenter contactPickers_;
    QtDropTarget dropTarget_;
    QtDragSource dragSource_;
    QtStatusItemPresenter statusItems_;
    QtAppearance appearance_;
    AccessibleViews accessibleViews_;
    QtWebEngineHook webEngine_;
};

}  // namespace kit::qt
