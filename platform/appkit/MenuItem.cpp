#include "appkit/MenuItem.h"

#include "appkit/Menu.h"

namespace kit {

Ref<MenuItem> MenuItem::separatorItem() {
    auto item = make<MenuItem>();
    item->separator_ = true;
    item->enabled_ = false;
    return item;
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
