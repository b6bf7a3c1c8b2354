#pragma once

#include <QMenu>
#include <vector>

#include "appkit/Menu.h"

class QCheckBox;

namespace kit::qt {

// A QMenu that shows a model menu and follows it: validated and brought up to date as it
// opens and whenever its owner syncs it. Its actions are updated in place (title, enabled
// state, check mark, shortcut, tool tip) and made anew only when the menu's list of items
// changed, never while the action of a chosen item runs: an action that waits in the run
// loop (an alert) keeps its QAction and its QMenu. A chosen action chooses the model's item.
// An item drawn by a view of its own shows the check box in that view as a check box row that
// keeps the menu open and clicks the model's one; a view with neither (a bar) is a separator.
class QtLiveMenu : public QMenu {
public:
    QtLiveMenu(const Ref<Menu>& menu, const QString& title, QWidget* parent);
    ~QtLiveMenu() override;

    Ref<Menu> menu() const { return menu_.lock(); }
    // Validates the model's menu and shows it as it stands, submenus included.
    void sync();

private:
    struct Entry {
        WeakRef<MenuItem> item;
        QAction* action = nullptr;
        QtLiveMenu* submenu = nullptr;  // for an item with a submenu
        QCheckBox* checkBox = nullptr;  // for an item whose view holds a check box
    };
    // Whether the entries stand for the model's shown items, in order.
    bool matches(const std::vector<Ref<MenuItem>>& shown) const;
    void rebuild(const std::vector<Ref<MenuItem>>& shown);
    void update(const Entry& entry, const Ref<MenuItem>& item);
    QAction* makeAction(const Ref<MenuItem>& item);
    // The row of an item with a view; nullptr where the item shows by its title.
    QAction* makeViewRow(const Ref<MenuItem>& item, Entry& entry);

    WeakRef<Menu> menu_;
    std::vector<Entry> entries_;
};

}  // namespace kit::qt
