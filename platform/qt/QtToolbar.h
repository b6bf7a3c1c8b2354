#pragma once

#include <QPointer>
#include <vector>

#include "appkit/Toolbar.h"

class QAction;
class QToolBar;
class QWidget;

namespace kit::qt {

// A window's toolbar as a Qt tool bar at the top of the window's widget, below the menu bar.
// Each item shows its label and image and is enabled as the model has it after the
// toolbar's validation (an item whose state is frozen keeps it); the toolbar's selected item
// shows checked, and a click sends the item's action with the item as sender. An item made
// of a button shows the button's title and state and clicks it; one made of a progress
// indicator shows a busy bar while it animates, and none while it is hidden. The bar is built again when the items change
// (once no item's action runs: the old bar may be under it) and otherwise follows their
// state in every frame.
class QtToolbar {
public:
    explicit QtToolbar(QWidget& widget);
    ~QtToolbar();

    // Takes the window's toolbar as it stands now; none, or one that is not visible, hides
    // the bar.
    void sync(const Ref<Toolbar>& toolbar);
    // The height the bar takes; 0 while it is hidden.
    int height() const;
    void setGeometry(int top, int width);

private:
    void rebuild(const Ref<Toolbar>& toolbar);
    void update(const Ref<Toolbar>& toolbar);

    struct Shown {
        WeakRef<ToolbarItem> item;
        QPointer<QAction> action;
    };
    QWidget& widget_;
    QPointer<QToolBar> bar_;
    WeakRef<Toolbar> toolbar_;
    std::vector<Shown> shown_;
};

}  // namespace kit::qt
