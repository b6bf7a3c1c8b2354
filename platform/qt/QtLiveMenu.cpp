/*
 * Mirrors a model menu in a QMenu through a list of entries, one per shown item. The work starts
 * in sync: it validates the model's menu, compares the entries with the shown items, rebuilds them
 * if the two differ, then updates each entry from its item. A rebuild makes untitled actions and
 * update fills in titles and states, so the one has to be followed by the other. User choices go
 * back through the connections made in makeAction and makeViewRow, each under an ActionScope,
 * which keeps sync from deleting an action whose handler is still running.
 */
#include "qt/QtLiveMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QWidgetAction>

#include "appkit/Button.h"
#include "appkit/Event.h"
#include "qt/ActionScope.h"

namespace kit::qt {
namespace {

// An empty key, Return and Escape give an empty sequence, which leaves the action without a
// shortcut.
QKeySequence shortcutOf(const Ref<MenuItem>& item) {
    const auto& key = item->keyEquivalent();
    if (key.empty() || key == "\r" || key == "\x1b") {
        return {};
    }
    auto mask = item->keyEquivalentModifierMask();
    int modifiers = 0;
    // The Command key of the model is Control on Linux.
    if (mask & (kEventModifierFlagCommand | kEventModifierFlagControl)) {
        modifiers |= Qt::ControlModifier;
    }
    if (mask & kEventModifierFlagShift) {
        modifiers |= Qt::ShiftModifier;
    }
    if (mask & kEventModifierFlagOption) {
        modifiers |= Qt::AltModifier;
    }
    auto text = QString::fromStdString(key);
    // An upper-case letter implies Shift even when the mask lacks it: "N" with Command gives
    // Ctrl+Shift+N, while "n" with Command gives Ctrl+N.
    if (text.size() == 1 && text.at(0).isUpper()) {
        modifiers |= Qt::ShiftModifier;
    }
    // Upper-casing only serves the lookup of the key; Shift was settled above from the original
    // text.
    return QKeySequence(modifiers | QKeySequence(text.toUpper())[0].key());
}

// The check box that an item's view holds, found depth first; none without one.
Ref<Button> checkBoxIn(const Ref<View>& view) {
    auto button = std::dynamic_pointer_cast<Button>(view);
    if (button && button->buttonType() == kButtonTypeSwitch) {
        return button;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = checkBoxIn(subview)) {
            return found;
        }
    }
    return nullptr;
}

// Hidden items are left out, so an index into this list pairs with an index into entries_, not
// with one into the menu's own items.
std::vector<Ref<MenuItem>> shownItems(const Menu& menu) {
    std::vector<Ref<MenuItem>> shown;
    for (const auto& item : menu.items()) {
        if (!item->isHidden()) {
            shown.push_back(item);
        }
    }
    return shown;
}

}  // namespace

QtLiveMenu::QtLiveMenu(const Ref<Menu>& menu, const QString& title, QWidget* parent)
    : QMenu(title, parent), menu_(menu) {
    rebuild(shownItems(*menu));
    sync();
    // Validated as it opens.
    connect(this, &QMenu::aboutToShow, this, [this] { sync(); });
}

QtLiveMenu::~QtLiveMenu() = default;

void QtLiveMenu::sync() {
    auto shownMenu = menu();
    if (!shownMenu) {
        return;
    }
    // Validation runs before the items are read, so that a change it makes to them is seen below.
    shownMenu->update();
    auto shown = shownItems(*shownMenu);
    if (!matches(shown)) {
        // Nothing is updated in this case either: the entries and the items no longer pair up by
        // index.
        if (ActionScope::isRunning()) {
            return;  // made anew once the action is over
        }
        rebuild(shown);
    }
    // Both lists now agree in length and order, so one index names an entry and its item.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        update(entries_[i], shown[i]);
    }
}

// Compares the identity of items and submenus only; titles and states are left to update. An item
// that is gone locks to null and so counts as a mismatch.
bool QtLiveMenu::matches(const std::vector<Ref<MenuItem>>& shown) const {
    if (shown.size() != entries_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& entry = entries_[i];
        auto submenu = shown[i]->submenu();
        if (entry.item.lock() != shown[i] || (entry.submenu ? entry.submenu->menu() != submenu : submenu != nullptr)) {
            return false;
        }
    }
    return true;
}

void QtLiveMenu::rebuild(const std::vector<Ref<MenuItem>>& shown) {
    // Submenus are children of this widget and not of their actions, so clear() alone would leave
    // them behind.
    for (const auto& entry : entries_) {
        delete entry.submenu;
    }
    entries_.clear();
    clear();
    for (const auto& item : shown) {
        Entry entry{item};
        if (item->isSeparatorItem()) {
            entry.action = addSeparator();
        } else if (auto submenu = item->submenu()) {
            entry.submenu = new QtLiveMenu(submenu, QString::fromStdString(item->title()), this);
            entry.action = addMenu(entry.submenu);
        } else if (auto* row = makeViewRow(item, entry)) {
            entry.action = row;
        } else {
            entry.action = makeAction(item);
        }
        entries_.push_back(entry);
    }
}

QAction* QtLiveMenu::makeAction(const Ref<MenuItem>& item) {
    auto* action = addAction(QString());
    action->setShortcutVisibleInContextMenu(true);
    WeakRef<MenuItem> weakItem = item;
    connect(action, &QAction::triggered, this, [this, weakItem] {
        // The two locals hold the item and the menu for the whole call, even if the action drops
        // them from the model.
        auto chosen = weakItem.lock();
        auto owner = menu();
        if (chosen && owner) {
            ActionScope running;
            owner->userChooseItem(chosen);
        }
    });
    return action;
}

QAction* QtLiveMenu::makeViewRow(const Ref<MenuItem>& item, Entry& entry) {
    auto view = item->view();
    if (!view) {
        return nullptr;
    }
    auto checkBox = checkBoxIn(view);
    if (!checkBox) {
        return item->title().empty() ? addSeparator() : nullptr;
    }
    entry.checkBox = new QCheckBox(QString::fromStdString(checkBox->title()), this);
    auto* action = new QWidgetAction(this);
    // The action takes ownership of the check box, so clearing the menu frees both.
    action->setDefaultWidget(entry.checkBox);
    addAction(action);
    WeakRef<Button> weakCheckBox = checkBox;
    connect(entry.checkBox, &QCheckBox::toggled, this, [weakCheckBox](bool checked) {
        auto clicked = weakCheckBox.lock();
        // Clicks only when the model disagrees with the row: model off and row turned on clicks,
        // model on and row turned on does nothing. A state other than off counts as on.
        if (clicked && (clicked->state() != kControlStateValueOff) != checked) {
            ActionScope running;
            clicked->performClick(clicked);
        }
    });
    return action;
}

void QtLiveMenu::update(const Entry& entry, const Ref<MenuItem>& item) {
    // An untitled item whose view has no check box stands as a separator without being a separator
    // item, hence the second test.
    if (item->isSeparatorItem() || entry.action->isSeparator()) {
        return;
    }
    if (entry.checkBox) {
        if (auto checkBox = checkBoxIn(item->view())) {
            // Blocks toggled, so that copying the model's state into the row does not pass for a
            // click by the user.
            const QSignalBlocker quiet(entry.checkBox);
            entry.checkBox->setText(QString::fromStdString(checkBox->title()));
            entry.checkBox->setChecked(checkBox->state() != kControlStateValueOff);
            entry.checkBox->setEnabled(item->isEnabled() && checkBox->isEnabled());
        }
        return;
    }
    entry.action->setText(QString::fromStdString(item->title()));
    entry.action->setEnabled(item->isEnabled());
    if (entry.submenu) {
        entry.submenu->setTitle(entry.action->text());
        // The submenu validates its own model menu and updates its own entries, so the whole tree
        // is brought up to date from the top.
        entry.submenu->sync();
        return;
    }
    entry.action->setToolTip(QString::fromStdString(item->toolTip()));
    entry.action->setShortcut(shortcutOf(item));
    const bool checked = item->state() != kControlStateValueOff;
    // Checkable only while checked, so an item that is off shows no empty box. Qt flips a
    // checkable action when it is chosen; the next sync puts the model's state back.
    entry.action->setCheckable(checked);
    entry.action->setChecked(checked);
}

}  // namespace kit::qt
