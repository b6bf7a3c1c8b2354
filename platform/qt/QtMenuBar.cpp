/*
 * Keeps a QMenuBar at the top of a widget in step with the application's main menu. The bar's own
 * level is handled by sync: it works out the wanted menus, rebuilds the QtLiveMenus if the list
 * changed and refreshes their titles, while validate goes down into the items of those menus. The
 * first rebuild creates the bar, which owns the menus as its children. The raw pointers in shown_
 * therefore hold only while the bar lives.
 */
#include "qt/QtMenuBar.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

#include "appkit/Application.h"
#include "appkit/Panel.h"
#include "appkit/Window.h"
#include "qt/ActionScope.h"
#include "qt/QtLiveMenu.h"

namespace kit::qt {
namespace {

// The menus the bar shows of the main menu: one per item when every shown item has a
// submenu, else the main menu itself.
std::vector<QtMenuBar::BarMenu> barMenusOf(const Ref<Menu>& mainMenu) {
    // Hidden items and separators do not stand in the way of one menu per item. File and Edit with
    // submenus give two bar menus; one visible plain item beside them turns the whole main menu
    // into a single one.
    const auto& items = mainMenu->items();
    bool menuPerItem = std::all_of(items.begin(), items.end(), [](const Ref<MenuItem>& item) {
        return item->isHidden() || item->isSeparatorItem() || item->submenu();
    });
    if (!menuPerItem) {
        return {QtMenuBar::BarMenu{{}, mainMenu}};
    }
    std::vector<QtMenuBar::BarMenu> menus;
    for (const auto& item : items) {
        if (!item->isHidden() && item->submenu()) {
            menus.push_back({item, item->submenu()});
        }
    }
    return menus;
}

}  // namespace

QtMenuBar::QtMenuBar(QWidget& widget) : widget_(widget) {}

// The widget may already have destroyed the bar as its child; the QPointer is then null and the
// delete does nothing.
QtMenuBar::~QtMenuBar() { delete bar_.data(); }

bool QtMenuBar::showsIn(const Window& window) {
    return !window.isSheet() && !dynamic_cast<const Panel*>(&window) && (window.styleMask() & kWindowStyleMaskTitled) &&
           (window.styleMask() & kWindowStyleMaskMiniaturizable);
}

void QtMenuBar::sync() {
    auto mainMenu = Application::shared()->mainMenu();
    // The bar's menus are freed only while no chosen item's action runs.
    if (!mainMenu) {
        if (!ActionScope::isRunning()) {
            // Deleting the bar deletes its child menus, so shown_ has to be emptied with it.
            delete bar_.data();
            shown_.clear();
        }
        return;
    }
    // An open menu is validated as it opens; it is not pulled away from under the pointer.
    if (isOpen()) {
        return;
    }
    auto menus = barMenusOf(mainMenu);
    // A change found while an action runs waits for a later sync; the old menus still get their
    // titles refreshed below.
    if (!matches(menus) && !ActionScope::isRunning()) {
        rebuild(menus);
    }
    for (const auto& [barMenu, qmenu] : shown_) {
        // A bar menu that stands for the main menu itself has no item and takes the menu's own
        // title.
        if (auto item = barMenu.item.lock()) {
            qmenu->setTitle(QString::fromStdString(item->title()));
            qmenu->setEnabled(item->isEnabled());
        } else if (auto menu = barMenu.menu.lock()) {
            qmenu->setTitle(QString::fromStdString(menu->title()));
        }
    }
}

void QtMenuBar::validate() {
    if (isOpen()) {
        return;
    }
    for (const auto& entry : shown_) {
        entry.second->sync();
    }
}

bool QtMenuBar::matches(const std::vector<BarMenu>& menus) const {
    // Without a bar there is no match, even for an empty list, so the first sync with a main menu
    // can build one. Lists of different length do not match either.
    return bar_ && std::equal(menus.begin(), menus.end(), shown_.begin(), shown_.end(),
                              [](const BarMenu& menu, const auto& shown) {
                                  return menu.item.lock() == shown.first.item.lock() &&
                                         menu.menu.lock() == shown.second->menu();
                              });
}

void QtMenuBar::rebuild(const std::vector<BarMenu>& menus) {
    if (!bar_) {
        bar_ = new QMenuBar(&widget_);
        bar_->setNativeMenuBar(false);  // part of the window on every desktop
        setWidth(widget_.width());
        // A child added to a widget that is already on the screen stays hidden until it is shown.
        bar_->show();
    }
    // The bar's clear() removes the actions but not the menus behind them, so these are deleted
    // here.
    for (const auto& entry : shown_) {
        delete entry.second;
    }
    shown_.clear();
    bar_->clear();
    for (const auto& barMenu : menus) {
        auto* qmenu = new QtLiveMenu(barMenu.menu.lock(), QString(), bar_);
        bar_->addMenu(qmenu);
        shown_.emplace_back(barMenu, qmenu);
    }
}

bool QtMenuBar::isOpen() const {
    auto* active = bar_ ? bar_->activeAction() : nullptr;
    // A highlighted title alone does not count as open; its menu has to be visible.
    return active && active->menu() && active->menu()->isVisible();
}

int QtMenuBar::height() const { return bar_ ? bar_->sizeHint().height() : 0; }

void QtMenuBar::setWidth(int width) {
    if (bar_) {
        bar_->setGeometry(0, 0, width, height());
    }
}

}  // namespace kit::qt
