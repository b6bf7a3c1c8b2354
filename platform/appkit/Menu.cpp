/*
 * Keeps menu items and their back links, opens and closes menus, and sends the actions of chosen
 * items. Process-wide state holds the open menu, weakly, and the tracking handler; opening a menu
 * closes another that is open. A choice goes through userChooseItem, which closes the menu before
 * the action is sent through the application. Key presses take another path, which searches
 * submenus without opening them.
 */
#include "appkit/Menu.h"

#include <algorithm>

#include "appkit/Application.h"
#include "appkit/Event.h"
#include "appkit/PopUpButton.h"
#include "appkit/View.h"
#include "appkit/WindowServer.h"

namespace kit {
namespace {

struct TrackingState {
    WeakRef<Menu> open;
    Menu::TrackingHandler handler;
};

TrackingState& trackingState() {
    static auto* state = new TrackingState();  // main thread only; lives for the process
    return *state;
}

}  // namespace

void Menu::addItem(const Ref<MenuItem>& item) { insertItem(item, numberOfItems()); }

Ref<MenuItem> Menu::addItemWithTitle(const std::string& title, const std::string& action,
                                     const std::string& keyEquivalent) {
    auto item = make<MenuItem>(title, action, keyEquivalent);
    addItem(item);
    return item;
}

void Menu::insertItem(const Ref<MenuItem>& item, long index) {
    if (!item) {
        return;
    }
    // An item belongs to one menu at a time, so it leaves its old one first. This has to come
    // before the clamp, as removal from this same menu shortens the list: in a menu of 3, an item
    // moved to index 3 ends up at index 2.
    if (auto previous = item->menu()) {
        previous->removeItem(item);
    }
    index = std::clamp(index, 0L, numberOfItems());
    items_.insert(items_.begin() + index, item);
    item->menu_ = std::static_pointer_cast<Menu>(shared_from_this());
    // A submenu set before the item had a menu has no supermenu yet, so the link is filled in
    // here.
    if (item->submenu_) {
        item->submenu_->supermenu_ = item->menu_;
    }
}

// An item that is not in the menu gives index -1, which removeItemAtIndex ignores.
void Menu::removeItem(const Ref<MenuItem>& item) { removeItemAtIndex(indexOfItem(item)); }

void Menu::removeItemAtIndex(long index) {
    if (index < 0 || index >= numberOfItems()) {
        return;
    }
    items_[std::size_t(index)]->menu_.reset();
    items_.erase(items_.begin() + index);
}

void Menu::removeAllItems() {
    for (const auto& item : items_) {
        item->menu_.reset();
    }
    items_.clear();
}

Ref<MenuItem> Menu::itemAtIndex(long index) const {
    return index >= 0 && index < numberOfItems() ? items_[std::size_t(index)] : nullptr;
}

Ref<MenuItem> Menu::itemWithTitle(const std::string& title) const {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Ref<MenuItem>& i) { return i->title() == title; });
    return it == items_.end() ? nullptr : *it;
}

Ref<MenuItem> Menu::itemWithTag(long tag) const {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Ref<MenuItem>& i) { return i->tag() == tag; });
    return it == items_.end() ? nullptr : *it;
}

long Menu::indexOfItem(const Ref<MenuItem>& item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : long(it - items_.begin());
}

void Menu::update() {
    if (!autoenablesItems_) {
        return;
    }
    auto application = Application::shared();
    for (const auto& item : items_) {
        // Separators and items without an action keep the enabled state they have.
        if (item->isSeparatorItem() || item->action().empty()) {
            continue;
        }
        auto target = application->targetForAction(item->action(), item->target(), item);
        bool enabled = target != nullptr;
        // A target that validates items has the last word; if it gives no answer, the item is
        // enabled.
        if (auto* actionTarget = ActionTarget::from(target)) {
            enabled = actionTarget->validateUserInterfaceItem(item).value_or(true);
        }
        item->setEnabled(enabled);
    }
}

void Menu::popUpContextMenu(const Ref<Menu>& menu, const Ref<Event>& event, const Ref<View>& view) {
    if (!menu) {
        return;
    }
    Point location;
    if (event && view) {
        location = view->convertPointFromView(event->locationInWindow(), nullptr);
    }
    menu->open({view, location, {}, event});
}

bool Menu::popUpMenuPositioningItem(const Ref<MenuItem>& item, Point location, const Ref<View>& view) {
    return open({view, location, item, nullptr});
}

// The delegate may change the items in menuNeedsUpdate, so update() runs after it. The open state
// is set before menuWillOpen, so the delegate and the handler already see the menu as open.
// Without a handler, or when it gives no index, this function closes nothing and answers false. An
// index with no item or a disabled one closes the menu and also answers false.
bool Menu::open(PopUp popUp) {
    auto self = std::static_pointer_cast<Menu>(shared_from_this());
    auto& state = trackingState();
    // Opening the menu that is already open does not close it first, so its delegate hears no
    // menuDidClose.
    if (auto previous = state.open.lock(); previous && previous != self) {
        previous->cancelTracking();
    }
    if (auto d = delegate()) {
        d->menuNeedsUpdate(self);
    }
    update();
    lastPopUp_ = std::move(popUp);
    tracking_ = true;
    state.open = self;
    if (auto d = delegate()) {
        d->menuWillOpen(self);
    }
    if (state.handler) {
        if (auto choice = state.handler(self)) {
            auto item = itemAtIndex(*choice);
            if (item && item->isEnabled()) {
                userChooseItem(item);
                return true;
            }
            cancelTracking();
        }
    }
    return false;
}

Ref<Menu> Menu::trackingMenu() {
    auto menu = trackingState().open.lock();
    return menu && menu->tracking_ ? menu : nullptr;
}

void Menu::cancelTracking() {
    if (!tracking_) {
        return;
    }
    // Cleared before the delegate is told, so isTracking() is already false in menuDidClose and a
    // repeated call returns at once.
    tracking_ = false;
    auto self = std::static_pointer_cast<Menu>(shared_from_this());
    if (trackingState().open.lock() == self) {
        trackingState().open.reset();
    }
    // The screen closes its menu too.
    requestFrame();
    if (auto d = delegate()) {
        d->menuDidClose(self);
    }
}

void Menu::userChooseItem(const Ref<MenuItem>& item) {
    // Only direct items count; an item of a submenu has to be chosen on that submenu.
    if (!item || !item->isEnabled() || item->isSeparatorItem() || indexOfItem(item) < 0) {
        return;
    }
    cancelTracking();
    // Looked up after closing, because the delegate may change the items in menuDidClose. If the
    // item was removed there, the index is -1 and performActionForItemAtIndex sends nothing.
    long index = indexOfItem(item);
    // The menu of a pop-up button: the choice selects the item and sends the button's action.
    auto popUpButton = lastPopUp_ ? std::dynamic_pointer_cast<PopUpButton>(lastPopUp_->view.lock()) : nullptr;
    // The button must have this menu as its own; another menu popped up over it leaves its
    // selection alone. The item's own action goes out before the button is told.
    if (popUpButton && popUpButton->menu().get() == this) {
        performActionForItemAtIndex(index);
        popUpButton->userSelectItemAtIndex(index);
        return;
    }
    performActionForItemAtIndex(index);
}

void Menu::performActionForItemAtIndex(long index) {
    auto item = itemAtIndex(index);
    if (!item || item->action().empty()) {
        return;
    }
    Application::shared()->sendAction(item->action(), item->target(), item);
}

bool Menu::performKeyEquivalent(const Ref<Event>& event) {
    if (!event || event->type() != EventType::KeyDown) {
        return false;
    }
    // The menu may not have been opened since things changed, so the enabled states are refreshed
    // before matching.
    update();
    // Other flags, such as Caps Lock, are masked off on both sides and do not prevent a match.
    constexpr std::uint64_t relevant =
        kEventModifierFlagShift | kEventModifierFlagControl | kEventModifierFlagOption | kEventModifierFlagCommand;
    // Walks a copy, so the list may change while a submenu validates its items.
    for (const auto& item : std::vector<Ref<MenuItem>>(items_)) {
        if (item->isHidden()) {
            continue;
        }
        if (auto submenu = item->submenu()) {
            if (submenu->performKeyEquivalent(event)) {
                return true;
            }
            // An item with a submenu only passes the key on; its own key equivalent is not tried.
            continue;
        }
        if (item->isEnabled() && !item->keyEquivalent().empty() &&
            event->charactersIgnoringModifiers() == item->keyEquivalent() &&
            (event->modifierFlags() & relevant) == (item->keyEquivalentModifierMask() & relevant)) {
            performActionForItemAtIndex(indexOfItem(item));
            return true;
        }
    }
    return false;
}

// One handler serves all menus: a new one replaces the last, and an empty one turns this off.
void Menu::setTrackingHandler(TrackingHandler handler) { trackingState().handler = std::move(handler); }

}  // namespace kit
