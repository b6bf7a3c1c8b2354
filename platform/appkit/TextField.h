#pragma once

#include <optional>
#include <string>

#include "appkit/Control.h"
#include "appkit/TextFieldCell.h"
#include "appkit/TextFieldDelegate.h"

namespace kit {

class TextView;

inline constexpr const char* kControlTextDidBeginEditingNotification = "NSControlTextDidBeginEditingNotification";
inline constexpr const char* kControlTextDidChangeNotification = "NSControlTextDidChangeNotification";
inline constexpr const char* kControlTextDidEndEditingNotification = "NSControlTextDidEndEditingNotification";
inline constexpr const char* kFieldEditorKey = "NSFieldEditor";

// A one-line text, editable or a label. The user's edits (userSetText, userCommit, or key
// presses while the field is first responder) post the begin-editing notice before the
// first change, a text-did-change notice for each change and the end-editing notice when
// the edit ends; Return sends the action unless the delegate handles "insertNewline:", Escape
// ends the edit unless the delegate handles "cancelOperation:", Tab and Shift-Tab move the
// focus along the window's key view loop. While a presenter runs, the field is edited in the
// presenter's editor (FieldEditorHost) from becoming first responder until it resigns.
// Setting the text in code posts nothing.
class TextField : public Control {
public:
    using Control::Control;

    template <class T = TextField>
    static Ref<T> labelWithString(const std::string& text) {
        auto field = make<T>();
        field->setStringValue(text);
        field->setBezeled(false);
        field->setDrawsBackground(false);
        field->setEditable(false);
        field->setSelectable(false);
        return field;
    }

    Ref<Cell> makeCell() const override { return make<TextFieldCell>(); }
    Ref<TextFieldCell> textFieldCell() const { return std::dynamic_pointer_cast<TextFieldCell>(cell()); }

    bool isEditable() const { return textFieldCell()->isEditable(); }
    void setEditable(bool value) { textFieldCell()->setEditable(value); }
    bool isSelectable() const { return textFieldCell()->isSelectable(); }
    void setSelectable(bool value) { textFieldCell()->setSelectable(value); }
    bool isBezeled() const { return textFieldCell()->isBezeled(); }
    void setBezeled(bool value) { textFieldCell()->setBezeled(value); }
    bool isBordered() const { return textFieldCell()->isBordered(); }
    void setBordered(bool value) { textFieldCell()->setBordered(value); }
    bool drawsBackground() const { return textFieldCell()->drawsBackground(); }
    void setDrawsBackground(bool value) { textFieldCell()->setDrawsBackground(value); }
    std::optional<Color> backgroundColor() const { return textFieldCell()->backgroundColor(); }
    void setBackgroundColor(std::optional<Color> color) { textFieldCell()->setBackgroundColor(std::move(color)); }
    std::optional<Color> textColor() const { return textFieldCell()->textColor(); }
    void setTextColor(std::optional<Color> color) { textFieldCell()->setTextColor(std::move(color)); }
    const std::string& placeholderString() const { return textFieldCell()->placeholderString(); }
    void setPlaceholderString(std::string text) { textFieldCell()->setPlaceholderString(std::move(text)); }

    Ref<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<TextFieldDelegate>& delegate) { delegate_ = delegate; }

    // The field editor while the field is being edited; none otherwise.
    Ref<TextView> currentEditor() const;
    // Makes the field first responder with all its text selected.
    void selectText(const Ref<Object>& sender = nullptr);

    bool acceptsFirstResponder() const override { return isEnabled() && (isEditable() || isSelectable()); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void keyDown(const Ref<Event>& event) override;
    // A label passes clicks on (to the row or view it sits in); an editable or selectable
    // field takes them, and the window gives it the focus.
    void mouseDown(const Ref<Event>& event) override;

    // The user replaces the field's whole text.
    virtual void userSetText(const std::string& text);
    // The user presses Return.
    void userCommit();
    // The user presses Escape.
    void userCancel();

protected:
    // Posts a notice of the field with the field editor, and tells the delegate.
    void postTextNotice(const char* name);
    // Ends an edit that began (posting the end-editing notice).
    void endEditing();

private:
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;       // first responder with the field editor
    bool beganChanges_ = false;  // the begin-editing notice went out
};

}  // namespace kit
