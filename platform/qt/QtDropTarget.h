#pragma once

#include <QObject>
#include <memory>

#include "appkit/DraggingInfo.h"

class QDropEvent;
class QWidget;

namespace kit::qt {

// Takes drops from other programs (files from a file manager come as text/uri-list) into
// the model while the presenter runs: every window's widget accepts drops; the drag's data
// goes onto the model's drag pasteboard, and the view under the pointer that registered
// for one of its types (or its nearest such ancestor) hears the drag enter, move and leave,
// and plays the drop. A drag this program started comes with its source and the operations
// the source allows within the program.
class QtDropTarget : public QObject {
public:
    static void install();
    static void uninstall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtDropTarget() = default;
    // The view of the window under the drop event's position that takes the drag's data,
    // with the dragging information for it; none when no view takes it.
    std::pair<Ref<View>, Ref<DraggingInfo>> targetOf(QWidget* widget, const QDropEvent& event);

    friend struct std::default_delete<QtDropTarget>;
};

}  // namespace kit::qt
