/*
 * Mirrors a model toolbar in a Qt tool bar. A sync hides the bar, or makes it anew with one action
 * per item if the items differ, then copies the items' state onto those actions; shown_ pairs item
 * and action for both the comparison and the copying. A click goes back to the model inside an
 * ActionScope, which puts off a rebuild to a later sync, and then asks for a frame so that its
 * effects show.
 */
#include "qt/QtToolbar.h"

#include <QAction>
#include <QProgressBar>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

#include "appkit/Application.h"
#include "appkit/Button.h"
#include "appkit/ProgressIndicator.h"
#include "qt/ActionScope.h"
#include "qt/ImageCache.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

constexpr int kIconSize = 24;

// Compares identity and order; a shown item that no longer exists locks to null and so counts as a
// change.
bool sameItems(const std::vector<Ref<ToolbarItem>>& items, const std::vector<WeakRef<ToolbarItem>>& shown) {
    return items.size() == shown.size() &&
           std::equal(items.begin(), items.end(), shown.begin(),
                      [](const Ref<ToolbarItem>& item, const WeakRef<ToolbarItem>& was) { return item == was.lock(); });
}

void frameSoon() {
    if (auto* presenter = QtPresenter::shared()) {
        presenter->setNeedsFrame();
    }
}

}  // namespace

QtToolbar::QtToolbar(QWidget& widget) : widget_(widget) {}

// The parent widget may have deleted the bar already; the QPointer is then null and delete does
// nothing.
QtToolbar::~QtToolbar() { delete bar_.data(); }

void QtToolbar::sync(const Ref<Toolbar>& toolbar) {
    if (!toolbar || !toolbar->isVisible()) {
        if (bar_) {
            bar_->hide();
        }
        return;
    }
    std::vector<WeakRef<ToolbarItem>> shownItems;
    for (const auto& shown : shown_) {
        shownItems.push_back(shown.item);
    }
    // The bar is made anew only while no item's action runs: a tool button may be under it.
    const bool changed = !bar_ || toolbar_.lock() != toolbar || !sameItems(toolbar->items(), shownItems);
    // A first bar has no old one to replace, so it is built even during an action. A postponed
    // rebuild leaves toolbar_ and shown_ as they were, so the next sync finds the change again.
    if (changed && (!bar_ || !ActionScope::isRunning())) {
        rebuild(toolbar);
    }
    update(toolbar);
    bar_->show();
}

void QtToolbar::rebuild(const Ref<Toolbar>& toolbar) {
    ActionScope::retire(bar_.data());
    shown_.clear();
    toolbar_ = toolbar;
    bar_ = new QToolBar(&widget_);
    bar_->setMovable(false);
    bar_->setFloatable(false);
    bar_->setIconSize(QSize(kIconSize, kIconSize));
    const auto& items = toolbar->items();
    bool images = std::any_of(items.begin(), items.end(), [](const Ref<ToolbarItem>& item) { return item->image() != nullptr; });
    // The style is the whole bar's, so a single item with an image is enough to choose text under
    // icons.
    bar_->setToolButtonStyle(images ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
    for (const auto& item : items) {
        QAction* action = nullptr;
        WeakRef<ToolbarItem> weakItem = item;
        if (auto indicator = std::dynamic_pointer_cast<ProgressIndicator>(item->view())) {
            auto* busy = new QProgressBar;
            busy->setTextVisible(false);
            busy->setMaximumWidth(kIconSize * 3);
            // The tool bar takes over the widget, and from then on its visibility has to be set
            // through the action, as update does.
            action = bar_->addWidget(busy);
        } else {
            action = bar_->addAction(QString());
            // The weak reference keeps the bar from holding the item alive, and with bar_ as
            // context the connection ends with the bar.
            QObject::connect(action, &QAction::triggered, bar_, [weakItem] {
                auto clicked = weakItem.lock();
                if (!clicked) {
                    return;
                }
                ActionScope running;
                if (auto button = std::dynamic_pointer_cast<Button>(clicked->view())) {
                    button->performClick(clicked);
                } else if (!clicked->action().empty()) {
                    Application::shared()->sendAction(clicked->action(), clicked->target(), clicked);
                }
                frameSoon();
            });
            if (item->image()) {
                action->setIcon(QIcon(ImageCache::pixmap(item->image(), QSize(kIconSize, kIconSize), widget_.palette(),
                                                         widget_.devicePixelRatioF())));
            }
        }
        action->setObjectName(QString::fromStdString(item->itemIdentifier()));
        shown_.push_back({weakItem, action});
    }
}

void QtToolbar::update(const Ref<Toolbar>& toolbar) {
    // Comes first, since validation may change the enabled states read below.
    toolbar->validateVisibleItems();
    const auto& selected = toolbar->selectedItemIdentifier();
    for (const auto& [weakItem, action] : shown_) {
        auto item = weakItem.lock();
        if (!item || !action) {
            continue;
        }
        if (auto button = std::dynamic_pointer_cast<Button>(item->view())) {
            action->setText(QString::fromStdString(button->title()));
            action->setEnabled(button->isEnabled());
        } else if (auto indicator = std::dynamic_pointer_cast<ProgressIndicator>(item->view())) {
            if (auto* busy = qobject_cast<QProgressBar*>(bar_->widgetForAction(action))) {
                // A range of 0 to 0 is Qt's moving busy bar; 0 to 1 makes it stand still.
                busy->setRange(0, indicator->isAnimating() ? 0 : 1);
            }
            action->setVisible(!indicator->isHidden() && (indicator->isAnimating() || indicator->isDisplayedWhenStopped()));
        } else {
            action->setText(QString::fromStdString(item->label()));
            action->setEnabled(item->isEnabled());
            action->setCheckable(!selected.empty());
            // A click toggles a checkable action by itself, so this also puts the mark back where
            // the model has it.
            action->setChecked(!selected.empty() && item->itemIdentifier() == selected);
        }
    }
}

// isHidden tells of the bar itself, so its height counts even while the window is not on screen
// yet.
int QtToolbar::height() const { return bar_ && !bar_->isHidden() ? bar_->sizeHint().height() : 0; }

void QtToolbar::setGeometry(int top, int width) {
    if (bar_) {
        bar_->setGeometry(0, top, width, height());
    }
}

}  // namespace kit::qt
