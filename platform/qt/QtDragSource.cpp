#include "qt/QtDragSource.h"

#include <QCursor>
#include <QDrag>
#include <QPointer>
#include <QWidget>

#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/QtDragMimeData.h"
#include "qt/QtPresenter.h"
#include "qt/ScreenGeometry.h"

namespace kit::qt {
namespace {

Qt::DropActions qtActions(DragOperation operations) {
    Qt::DropActions actions = Qt::IgnoreAction;
    if (operations & (kDragOperationCopy | kDragOperationGeneric)) {
        actions |= Qt::CopyAction;
    }
    if (operations & kDragOperationMove) {
        actions |= Qt::MoveAction;
    }
    if (operations & kDragOperationLink) {
        actions |= Qt::LinkAction;
    }
    return actions;
}

DragOperation modelOperation(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction:
            return kDragOperationCopy;
        case Qt::MoveAction:
        case Qt::TargetMoveAction:
            return kDragOperationMove;
        case Qt::LinkAction:
            return kDragOperationLink;
        default:
            return kDragOperationNone;
    }
}

Point pointerOnScreen() { return ScreenGeometry::frameFromScreen(QRect(QCursor::pos(), QSize(0, 0))).origin; }

}  // namespace

QtDragSource::QtDragSource() {
    DraggingSession::setHandler([this](const Ref<DraggingSession>& session) { carry(session); });
}

QtDragSource::~QtDragSource() { DraggingSession::setHandler(nullptr); }

void QtDragSource::carry(const Ref<DraggingSession>& session) {
    auto* presenter = QtPresenter::shared();
    auto view = session->view();
    auto window = view ? view->window() : nullptr;
    QWidget* widget = presenter && window ? presenter->widgetForWindow(window) : nullptr;
    // Qt offers one set of actions to every receiver; a receiver in this program learns the
    // local ones from the drop target.
    Qt::DropActions actions = qtActions(session->sourceOperationMask(false) | session->sourceOperationMask(true));
    if (!widget || actions == Qt::IgnoreAction) {
        session->end(pointerOnScreen(), kDragOperationNone);
        return;
    }
    QPointer<QDrag> drag = new QDrag(widget);
    drag->setMimeData(new QtDragMimeData(session));
    QRect area = presenter->rectInWidget(view, session->draggingFrame());
    if (!area.isEmpty()) {
        drag->setPixmap(widget->grab(area));
        Point pressed = view->convertPointFromView(session->draggingLocation(), nullptr);
        drag->setHotSpot(presenter->rectInWidget(view, Rect(pressed, Size{0, 0})).topLeft() - area.topLeft());
    }
    Qt::DropAction preferred = actions & Qt::CopyAction   ? Qt::CopyAction
                               : actions & Qt::MoveAction ? Qt::MoveAction
                                                          : Qt::LinkAction;
    if (!runner_) {
        // Qt lets go of the drag itself, and only once a receiver in another program has
        // read the data it dropped, which comes after exec returns.
        session->end(pointerOnScreen(), modelOperation(drag->exec(actions, preferred)));
        return;
    }
    Qt::DropAction taken = runner_(*drag, actions, preferred);
    // A stand-in runner leaves the drag to us.
    if (drag) {
        drag->deleteLater();
    }
    session->end(pointerOnScreen(), modelOperation(taken));
}

}  // namespace kit::qt
