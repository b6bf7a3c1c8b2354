/*
 * Builds on Qt's own widget accessibility and changes only the role and three state flags, so that
 * the editor reads as an editable password field.
 */
#include "qt/accessibility/AccessibleSecureEditor.h"

#include "qt/QtSecureLineEdit.h"

namespace kit::qt {

AccessibleSecureEditor::AccessibleSecureEditor(QtSecureLineEdit* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {}

QAccessible::State AccessibleSecureEditor::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.passwordEdit = true;
    state.editable = true;
    state.selectableText = false;
    return state;
}

}  // namespace kit::qt
