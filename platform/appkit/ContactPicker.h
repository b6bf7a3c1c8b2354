#pragma once

#include <memory>
#include <string>
#include <vector>

#include "appkit/ContactPickerDelegate.h"
#include "appkit/Rect.h"
#include "foundation/Object.h"

namespace kit {

class View;

// Posted with the picker as object when it is shown, for the presenter that draws it.
inline constexpr const char* kContactPickerDidShowNotification = "ContactPickerDidShow";

// The address book's picker of contacts: which properties of a contact it shows (by the contact
// keys, such as "emailAddresses"). Shown next to a view, it remembers where it was asked to
// point; a pick tells the delegate and closes the picker. Main thread only.
class ContactPicker : public Object {
public:
    const std::vector<std::string>& displayedKeys() const { return displayedKeys_; }
    void setDisplayedKeys(std::vector<std::string> keys) { displayedKeys_ = std::move(keys); }
    Ref<ContactPickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<ContactPickerDelegate>& delegate) { delegate_ = delegate; }

    // Shows the picker pointing at the rectangle of the view, on the preferred edge (the
    // rectangle edges of Popover.h), and posts kContactPickerDidShowNotification.
    void showRelativeToRect(const Rect& rect, const Ref<View>& view, unsigned preferredEdge);
    bool isShown() const { return shown_; }
    void close() { shown_ = false; }
    Rect positioningRect() const { return positioningRect_; }
    Ref<View> positioningView() const { return positioningView_.lock(); }
    unsigned preferredEdge() const { return preferredEdge_; }

    // The user picks a whole contact, or one value of a contact.
    void userSelectContact(const Ref<Contact>& contact);
    void userSelectContactProperty(const ContactProperty& property);

private:
    std::vector<std::string> displayedKeys_;
    std::weak_ptr<ContactPickerDelegate> delegate_;
    bool shown_ = false;
    Rect positioningRect_;
    WeakRef<View> positioningView_;
    unsigned preferredEdge_ = 0;
};

}  // namespace kit
