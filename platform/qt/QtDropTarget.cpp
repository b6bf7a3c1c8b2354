#include "qt/QtDropTarget.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/QtDragMimeData.h"
#include "qt/QtPasteboardMime.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

std::unique_ptr<QtDropTarget>& installed() {
    static std::unique_ptr<QtDropTarget> target;  // main thread only
    return target;
}

// What a drag from another program offers: a copy, a link or whatever the view likes.
constexpr DragOperation kExternalDragOperations = kDragOperationCopy | kDragOperationLink | kDragOperationGeneric;

bool takesAny(const Ref<View>& view, const Ref<Pasteboard>& pasteboard) {
    return !view->registeredDraggedTypes().empty() &&
           pasteboard->availableTypeFromArray(view->registeredDraggedTypes()).has_value();
}

}  // namespace

void QtDropTarget::install() {
    installed().reset(new QtDropTarget());
    qApp->installEventFilter(installed().get());
    // Widgets shown before now take drops too.
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (QtPresenter::shared() && QtPresenter::shared()->windowForWidget(widget)) {
            widget->setAcceptDrops(true);
        }
    }
}

void QtDropTarget::uninstall() { installed().reset(); }

std::pair<Ref<View>, Ref<DraggingInfo>> QtDropTarget::targetOf(QWidget* widget, const QDropEvent& event) {
    auto* presenter = QtPresenter::shared();
    auto window = presenter ? presenter->windowForWidget(widget) : nullptr;
    if (!window || !window->contentView() || !event.mimeData()) {
        return {};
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
            return {};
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
    // The widget is the window's content rectangle; the window's y runs upwards.
    QPointF position = event.position();
    Point location{position.x(), widget->height() - position.y()};
    auto view = window->contentView()->hitTest(location);
    while (view && !takesAny(view, pasteboard)) {
        view = view->superview();
    }
    if (!view) {
        return {};
    }
    return {view, make<DraggingInfo>(pasteboard, location, operations, source)};
}

bool QtDropTarget::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* presenter = QtPresenter::shared();
    if (!widget || !widget->isWindow() || !presenter) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Show:
            if (presenter->windowForWidget(widget)) {
                widget->setAcceptDrops(true);
            }
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            auto [view, info] = targetOf(widget, *drag);
            DragOperation operation =
                view ? (event->type() == QEvent::DragEnter ? view->draggingEntered(info) : view->draggingUpdated(info))
                     : kDragOperationNone;
            if (operation != kDragOperationNone) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            auto [view, info] = targetOf(widget, *drop);
            if (view && DraggingInfo::performDrop(view, info)) {
                drop->acceptProposedAction();
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace kit::qt
