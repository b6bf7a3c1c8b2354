/*
 * Turns key presses and direct calls into edits of the field, with notices around them. editing_
 * marks the time as first responder, while beganChanges_ marks an edit whose begin notice went out
 * and whose end notice is still due. The two are independent, so userSetText can change the text
 * of a field that has no focus. Notices pass through postTextNotice, which posts to the
 * notification center first and then calls the delegate.
 */
#include "appkit/TextField.h"

#include "appkit/Event.h"
#include "appkit/FieldEditorHost.h"
#include "appkit/KeyViewLoop.h"
#include "appkit/TextView.h"
#include "appkit/Window.h"
#include "foundation/NotificationCenter.h"

namespace kit {

// Answers null unless the field is both being edited and in a window, so callers must allow for a
// missing editor.
Ref<TextView> TextField::currentEditor() const {
    auto w = window();
    return editing_ && w ? w->fieldEditor(true, std::const_pointer_cast<Object>(shared_from_this())) : nullptr;
}

void TextField::selectText(const Ref<Object>& sender) {
    auto w = window();
    if (!w || !w->makeFirstResponder(std::static_pointer_cast<Responder>(shared_from_this()))) {
        return;
    }
    if (auto editor = currentEditor()) {
        editor->selectAll();
    }
}

bool TextField::becomeFirstResponder() {
    auto w = window();
    if (!w) {
        return false;
    }
    editing_ = true;
    setNeedsDisplay(true);  // the field shows its editor's text
    auto editor = w->fieldEditor(true, shared_from_this());
    editor->setString(stringValue());
    if (auto* host = FieldEditorHost::current()) {
        host->beginEditing(std::static_pointer_cast<View>(shared_from_this()));
    }
    return true;
}

bool TextField::resignFirstResponder() {
    // The end notice goes out while editing_ is still set, so a handler that calls currentEditor()
    // still gets the editor.
    endEditing();
    editing_ = false;
    setNeedsDisplay(true);
    if (auto* host = FieldEditorHost::current()) {
        host->endEditing(std::static_pointer_cast<View>(shared_from_this()));
    }
    return true;
}

void TextField::postTextNotice(const char* name) {
    auto self = shared_from_this();
    UserInfo info;
    if (auto w = window()) {
        info.emplace(kFieldEditorKey, w->fieldEditor(true, self));
    }
    NotificationCenter::defaultCenter().post(name, self, info);
    auto d = delegate();
    if (!d) {
        return;
    }
    Notification notice{name, self, info};
    // As a std::string, the name is compared by content below and not by pointer.
    std::string n = name;
    if (n == kControlTextDidBeginEditingNotification) {
        d->controlTextDidBeginEditing(notice);
    } else if (n == kControlTextDidChangeNotification) {
        d->controlTextDidChange(notice);
    } else if (n == kControlTextDidEndEditingNotification) {
        d->controlTextDidEndEditing(notice);
    }
}

void TextField::endEditing() {
    if (beganChanges_) {
        // Cleared before posting, so a handler that calls back into endEditing posts no second
        // notice.
        beganChanges_ = false;
        postTextNotice(kControlTextDidEndEditingNotification);
    }
}

void TextField::userSetText(const std::string& text) {
    if (!isEnabled() || !isEditable()) {
        return;
    }
    if (!beganChanges_) {
        beganChanges_ = true;
        postTextNotice(kControlTextDidBeginEditingNotification);
    }
    setStringValue(text);
    if (auto editor = currentEditor()) {
        editor->setString(text);
    }
    postTextNotice(kControlTextDidChangeNotification);
}

void TextField::userCommit() {
    if (!isEnabled()) {
        return;
    }
    auto self = std::static_pointer_cast<Control>(shared_from_this());
    // A delegate that handles the command keeps the edit open: neither the end notice nor the
    // action follows.
    if (auto d = delegate(); d && d->controlTextViewDoCommandBySelector(self, currentEditor(), "insertNewline:")) {
        return;
    }
    endEditing();
    sendAction(action(), target());
}

void TextField::userCancel() {
    auto self = std::static_pointer_cast<Control>(shared_from_this());
    if (auto d = delegate(); d && d->controlTextViewDoCommandBySelector(self, currentEditor(), "cancelOperation:")) {
        return;
    }
    // Ends the edit but keeps the text typed so far; no earlier value is restored.
    endEditing();
}

void TextField::mouseDown(const Ref<Event>& event) {
    if (!isEditable() && !isSelectable()) {
        Responder::mouseDown(event);
    }
}

void TextField::keyDown(const Ref<Event>& event) {
    if (event->keyCode() == kKeyCodeReturn || event->characters() == "\r") {
        userCommit();
    } else if (event->keyCode() == kKeyCodeTab) {
        bool forward = (event->modifierFlags() & kEventModifierFlagShift) == 0;
        KeyViewLoop::selectKeyViewFollowing(window(), std::static_pointer_cast<View>(shared_from_this()), forward);
    } else if (event->keyCode() == kKeyCodeEscape) {
        userCancel();
    } else if (event->keyCode() == kKeyCodeDelete) {
        // Takes one unit off the end, so "abc" loses {2, 1} and becomes "ab"; an empty field is
        // left alone and posts nothing.
        auto text = AttributedString(stringValue());
        if (text.length() > 0) {
            text.deleteCharacters({text.length() - 1, 1});
            userSetText(text.string());
        }
    } else if (!event->characters().empty() && isEditable() &&
               (event->modifierFlags() & (kEventModifierFlagCommand | kEventModifierFlagControl)) == 0) {
        // Presses with Command or Control held go to Control instead, so shortcuts are not typed
        // as text.
        userSetText(stringValue() + event->characters());
    } else {
        Control::keyDown(event);
    }
}

}  // namespace kit
