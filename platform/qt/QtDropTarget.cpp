#include "qt/QtDropTarget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/QtDragMimeData.h"
#include "qt/QtPasteboardMime.h"
#include "qt/QtPlatformPieces.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

// What a drag from another program offers: a copy, a link or whatever the view likes.
constexpr DragOperation kExternalDragOperations = kDragOperationCopy | kDragOperationLink | kDragOperationGeneric;

// What is dropped on the client is copied (or linked, where the view takes only links),
// never moved: a source that honours a move deletes its original once the drop is done.
Qt::DropAction takenAction(DragOperation answered, Qt::DropActions offered) {
    if ((answered & (kDragOperationCopy | kDragOperationGeneric)) && (offered & Qt::CopyAction)) {
        return Qt::CopyAction;
    }
    if ((answered & kDragOperationLink) && (offered & Qt::LinkAction)) {
        return Qt::LinkAction;
    }
    return Qt::IgnoreAction;
}

// Accepts the event with the action, or refuses it when there is none.
void answer(QDropEvent& event, Qt::DropAction action) {
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
}

bool takesAny(const Ref<View>& view, const Ref<Pasteboard>& pasteboard) {
    return !view->registeredDraggedTypes().empty() &&
           pasteboard->availableTypeFromArray(view->registeredDraggedTypes()).has_value();
}

}  // namespace

QtDropTarget* QtDropTarget::shared() {
    auto* pieces = QtPlatformPieces::shared();
    return pieces ? &pieces->dropTarget() : nullptr;
}

bool QtDropTarget::begin(QWidget* widget, const QDropEvent& event) {
    end();
    auto* presenter = QtPresenter::shared();
    auto window = presenter ? presenter->windowForWidget(widget) : nullptr;
    if (!window || !window->contentView() || !event.mimeData()) {
        return false;
    }
    auto pasteboard = Pasteboard::pasteboardWithName(kPasteboardNameDrag);
    pasteboard->clearContents();
    DragOperation operations = kExternalDragOperations;
    Ref<Object> source;
    if (const auto* own = dynamic_cast<const QtDragMimeData*>(event.mimeData())) {
        // A drag this program started: it offers what its source allows here, and its data
        // is read only when that is something, so files it promises stay unwritten.
        operations = own->session()->sourceOperationMask(true);
        if (operations == kDragOperationNone) {
            return false;
        }
        source = own->session()->view();
        pasteboard->writeObjects(own->session()->items());
    } else {
        std::vector<Ref<Object>> items;
        for (const auto& item : QtPasteboardMime::items(*event.mimeData())) {
            items.push_back(item);
        }
        pasteboard->writeObjects(items);
    }
    session_ = std::make_unique<Session>();
    session_->widget = widget;
    session_->window = window;
    session_->info = make<DraggingInfo>(pasteboard, Point{}, operations, source);
    return true;
}

DragOperation QtDropTarget::follow(const QDropEvent& event) {
    auto window = session_->window.lock();
    if (!window || !window->contentView() || !session_->widget) {
        return kDragOperationNone;
    }
    // The widget is the window's content rectangle; the window's y runs upwards.
    QPointF position = event.position();
    Point location{position.x(), session_->widget->height() - position.y()};
    // The same pasteboard with the drag's new place: nothing is converted again.
    const auto& was = session_->info;
    session_->info = make<DraggingInfo>(was->draggingPasteboard(), location, was->draggingSourceOperationMask(),
                                        was->draggingSource());
    const auto& info = session_->info;
    auto view = window->contentView()->hitTest(location);
    while (view && !takesAny(view, info->draggingPasteboard())) {
        view = view->superview();
    }
    auto previous = session_->target.lock();
    if (view != previous) {
        if (previous) {
            previous->draggingExited(info);
        }
        session_->target = view;
        session_->answered = view ? view->draggingEntered(info) : kDragOperationNone;
    } else if (view) {
        session_->answered = view->draggingUpdated(info);
    }
    return session_->answered;
}

void QtDropTarget::end() {
    auto session = std::move(session_);
    if (auto target = session ? session->target.lock() : nullptr) {
        target->draggingExited(session->info);
    }
}

void QtDropTarget::dragEnterOrMove(QWidget* widget, QDropEvent& event, bool entering) {
    // The drag's data is taken once, as it enters the window.
    bool over = (!entering && session_ && session_->widget == widget) || begin(widget, event);
    answer(event, takenAction(over ? follow(event) : kDragOperationNone, event.possibleActions()));
}

void QtDropTarget::dragLeave(QWidget* widget) {
    if (session_ && session_->widget == widget) {
        end();
    }
}

void QtDropTarget::drop(QWidget* widget, QDropEvent& event) {
    bool over = (session_ && session_->widget == widget) || begin(widget, event);
    DragOperation answered = over ? follow(event) : kDragOperationNone;
    auto target = session_ ? session_->target.lock() : nullptr;
    auto info = session_ ? session_->info : nullptr;
    // The drop ends the drag without an exit: the view that has it plays the drop, as a
    // copy where the drag offers one.
    session_.reset();
    Qt::DropAction action = takenAction(answered, event.possibleActions());
    if (target && action != Qt::IgnoreAction && DraggingInfo::performDrop(target, info)) {
        answer(event, action);
    } else {
        if (target && action == Qt::IgnoreAction) {
            target->draggingExited(info);
        }
        event.ignore();
    }
}

}  // namespace kit::qt
