#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "appkit/FieldEditorHost.h"

class QKeyEvent;
class QWidget;

namespace kit {
class View;
}

namespace kit::qt {

// The field editor of the presenter: while a text field, secure field, token field or
// text view is first responder, a real Qt editor (a line edit, a password line edit, a
// token editor, a text edit) sits over it in its window's widget, follows it as it moves
// and keeps the model in step as the user types, so input methods, selection, undo and
// the clipboard are Qt's. Return, Tab, Shift-Tab and Escape go to the model as its key
// presses (default button, key view loop, end of the edit), from a text view only Escape
// and Ctrl-Tab; the editor losing the focus
// to another widget ends the edit. A secure field's editor never gives its text away: no
// copy, cut or drag out of it, and nothing of it to screen readers.
class QtFieldEditor : public QObject, public FieldEditorHost {
public:
    // The model's field editor host from construction to destruction.
    QtFieldEditor();
    ~QtFieldEditor() override;
    // The running presenter's editor host; none while the presenter does not run.
    static QtFieldEditor* shared();

    void beginEditing(const Ref<View>& control) override;
    void endEditing(const Ref<View>& control) override;

    // The Qt editor over the control being edited; none between edits and while the
    // control's window is not shown.
    QWidget* currentEditor() const { return editor_; }
    // The control being edited; none between edits.
    Ref<View> editedControl() const { return control_.lock(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the editor once the control's window shows, then keeps it over the control.
    void place();
    QWidget* makeEditor(const Ref<View>& control, QWidget* parent);
    // Hands a key the editor does not keep to the model, as the window's key press.
    void sendKeyToModel(const QKeyEvent& event);
    void removeEditor();

    WeakRef<View> control_;
    QPointer<QWidget> editor_;
    int observer_ = 0;
    bool removing_ = false;
};

}  // namespace kit::qt
