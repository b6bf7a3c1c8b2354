#include "qt/QtMenuBar.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

#include "appkit/Application.h"
#include "appkit/Panel.h"
#include "appkit/Window.h"
#include "qt/QtMenuPresenter.h"

namespace kit::qt {
namespace {

// Validates the menu and its submenus, and answers what the bar shows of them.
std::string validatedState(const Ref<Menu>& menu) {
    menu->update();
    std::string state = menu->title() + '\n';
    for (const auto& item : menu->items()) {
        state += item->title() + '\t' + std::to_string(item->isHidden()) + std::to_string(item->isEnabled()) +
                 std::to_string(item->state()) + item->keyEquivalent() +
                 std::to_string(item->keyEquivalentModifierMask());
        if (auto submenu = item->submenu()) {
            state += '{' + validatedState(submenu) + '}';
        }
        state += '\n';
    }
    return state;
}

}  // namespace

QtMenuBar::QtMenuBar(QWidget& widget) : widget_(widget) {}

QtMenuBar::~QtMenuBar() { delete bar_.data(); }

bool QtMenuBar::showsIn(const Window& window) {
    return !window.isSheet() && !dynamic_cast<const Panel*>(&window) && (window.styleMask() & kWindowStyleMaskTitled) &&
           (window.styleMask() & kWindowStyleMaskMiniaturizable);
}

void QtMenuBar::sync() {
    auto mainMenu = Application::shared()->mainMenu();
    if (!mainMenu) {
        delete bar_.data();
        shown_.reset();
        return;
    }
    // An open menu is validated as it opens; it is not pulled away from under the pointer.
    if (isOpen()) {
        return;
    }
    auto state = validatedState(mainMenu);
    if (bar_ && shown_.lock() == mainMenu && state == shownState_) {
        return;
    }
    shownState_ = state;
    shown_ = mainMenu;
    rebuild(mainMenu);
}

void QtMenuBar::rebuild(const Ref<Menu>& mainMenu) {
    if (!bar_) {
        bar_ = new QMenuBar(&widget_);
        bar_->setNativeMenuBar(false);  // part of the window on every desktop
        setWidth(widget_.width());
        bar_->show();
    }
    for (auto* menu : bar_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        delete menu;
    }
    bar_->clear();
    const auto& items = mainMenu->items();
    bool menuPerItem = std::all_of(items.begin(), items.end(), [](const Ref<MenuItem>& item) {
        return item->isHidden() || item->isSeparatorItem() || item->submenu();
    });
    if (!menuPerItem) {
        bar_->addMenu(QtMenuPresenter::buildLiveMenu(mainMenu, QString::fromStdString(mainMenu->title()), bar_));
        return;
    }
    for (const auto& item : items) {
        if (item->isHidden() || !item->submenu()) {
            continue;
        }
        auto* menu = QtMenuPresenter::buildLiveMenu(item->submenu(), QString::fromStdString(item->title()), bar_);
        menu->setEnabled(item->isEnabled());
        bar_->addMenu(menu);
    }
}

bool QtMenuBar::isOpen() const {
    auto* active = bar_ ? bar_->activeAction() : nullptr;
    return active && active->menu() && active->menu()->isVisible();
}

int QtMenuBar::height() const { return bar_ ? bar_->sizeHint().height() : 0; }

void QtMenuBar::setWidth(int width) {
    if (bar_) {
        bar_->setGeometry(0, 0, width, height());
    }
}

}  // namespace kit::qt
