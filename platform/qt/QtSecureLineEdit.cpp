#include "qt/QtSecureLineEdit.h"

#include <QAccessible>

namespace kit::qt {

QtSecureLineEdit::QtSecureLineEdit(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setDragEnabled(false);
    // A screen reader that asked about the editor while it was being made got Qt's object for
    // a line edit, which reads out the text; it is dropped, and the next question gets the
    // object made for this class.
    if (auto* made = QAccessible::queryAccessibleInterface(this); made && made->textInterface()) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

}  // namespace kit::qt
