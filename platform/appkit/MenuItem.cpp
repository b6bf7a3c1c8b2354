/*
 * Makes separators and keeps the links back from an item's view and submenu in step when either is
 * replaced.
 */
#include "appkit/MenuItem.h"

#include "appkit/Menu.h"
#include "appkit/View.h"

namespace kit {

Ref<MenuItem> MenuItem::separatorItem() {
    auto item = make<MenuItem>();
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

void MenuItem::setView(const Ref<View>& view) {
    // The old view may since have been given to another item, whose link must stay.
    if (view_ && view_->menuItem_.lock().get() == this) {
        view_->menuItem_.reset();
    }
    view_ = view;
    if (view_) {
        view_->menuItem_ = std::static_pointer_cast<MenuItem>(shared_from_this());
    }
}

void MenuItem::setSubmenu(const Ref<Menu>& submenu) {
    if (submenu_) {
        submenu_->supermenu_.reset();
    }
    submenu_ = submenu;
    if (submenu_) {
        submenu_->supermenu_ = menu();
    }
}

}  // namespace kit
