#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appkit/MenuDelegate.h"
#include "appkit/MenuItem.h"
#include "appkit/NibAwakening.h"
#include "appkit/Point.h"
#include "foundation/Object.h"

namespace kit {

class Event;
class View;

// A list of menu items. Popping a menu up opens it (its delegate hears menuWillOpen) and
// records where; it stays open until the user chooses an item or it is dismissed (the
// delegate hears menuDidClose). A host or a test plays the user, either by calling
// userChooseItem / cancelTracking on the open menu or by installing a tracking handler that
// answers, for each menu that opens, the index of the item to choose. Main thread only.
class Menu : public Object, public NibAwakening {
public:
    explicit Menu(std::string title = {}) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    const std::vector<Ref<MenuItem>>& items() const { return items_; }
    long numberOfItems() const { return long(items_.size()); }
    void addItem(const Ref<MenuItem>& item);
    Ref<MenuItem> addItemWithTitle(const std::string& title, const std::string& action,
                                   const std::string& keyEquivalent = {});
    void insertItem(const Ref<MenuItem>& item, long index);
    void removeItem(const Ref<MenuItem>& item);
    void removeItemAtIndex(long index);
    void removeAllItems();
    Ref<MenuItem> itemAtIndex(long index) const;
    Ref<MenuItem> itemWithTitle(const std::string& title) const;
    Ref<MenuItem> itemWithTag(long tag) const;
    // -1 when the item is not in the menu.
    long indexOfItem(const Ref<MenuItem>& item) const;
    Ref<Menu> supermenu() const { return supermenu_.lock(); }

    Ref<MenuDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<MenuDelegate>& delegate) { delegate_ = delegate; }
    bool autoenablesItems() const { return autoenablesItems_; }
    void setAutoenablesItems(bool value) { autoenablesItems_ = value; }
    // Enables each item that has an action by whether something takes its action (and
    // agrees to, when it validates items); only when the menu enables its items itself.
    void update();

    // Opening.
    struct PopUp {
        WeakRef<View> view;
        Point location;            // in the view's coordinates
        WeakRef<MenuItem> positioningItem;
        Ref<Event> event;          // the event of a context menu
    };
    static void popUpContextMenu(const Ref<Menu>& menu, const Ref<Event>& event, const Ref<View>& view);
    // Answers whether an item was chosen while the menu opened (by the tracking handler).
    bool popUpMenuPositioningItem(const Ref<MenuItem>& item, Point location, const Ref<View>& view);
    bool isTracking() const { return tracking_; }
    const std::optional<PopUp>& lastPopUp() const { return lastPopUp_; }
    // The menu that is open now, the one opened last; none when no menu is open.
    static Ref<Menu> trackingMenu();
    // Closes the open menu without a choice.
    void cancelTracking();

    // The user picks an enabled item: the menu closes, then the item's action is sent.
    void userChooseItem(const Ref<MenuItem>& item);
    // Sends the action of the item at the index, as a choice of the user would.
    void performActionForItemAtIndex(long index);
    // Sends the action of the enabled item, here or in a submenu (validated first), whose
    // key equivalent is the pressed key with exactly its modifiers; answers whether one did.
    bool performKeyEquivalent(const Ref<Event>& event);

    using TrackingHandler = std::function<std::optional<long>(const Ref<Menu>& menu)>;
    static void setTrackingHandler(TrackingHandler handler);

private:
    bool open(PopUp popUp);

    std::string title_;
    std::vector<Ref<MenuItem>> items_;
    WeakRef<Menu> supermenu_;
    std::weak_ptr<MenuDelegate> delegate_;
    bool autoenablesItems_ = true;
    bool tracking_ = false;
    std::optional<PopUp> lastPopUp_;
    friend class MenuItem;
};

}  // namespace kit
