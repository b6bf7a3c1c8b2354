/*
 * Keeps where a contact picker was asked to point and passes the user's pick to the delegate. Both
 * picks close the picker before the delegate is told, so a delegate that shows it again from the
 * callback leaves it shown.
 */
#include "appkit/ContactPicker.h"

#include "appkit/View.h"
#include "foundation/NotificationCenter.h"

namespace kit {

void ContactPicker::showRelativeToRect(const Rect& rect, const Ref<View>& view, unsigned preferredEdge) {
    positioningRect_ = rect;
    positioningView_ = view;
    preferredEdge_ = preferredEdge;
    shown_ = true;
    // Posted last, so that an observer finds the new rectangle, view, edge and shown state in the
    // picker.
    NotificationCenter::defaultCenter().post(kContactPickerDidShowNotification, sharedAs<ContactPicker>());
}

void ContactPicker::userSelectContact(const Ref<Contact>& contact) {
    close();
    if (auto d = delegate()) {
        d->contactPickerDidSelectContact(sharedAs<ContactPicker>(), contact);
    }
}

void ContactPicker::userSelectContactProperty(const ContactProperty& property) {
    close();
    if (auto d = delegate()) {
        d->contactPickerDidSelectContactProperty(sharedAs<ContactPicker>(), property);
    }
}

}  // namespace kit
