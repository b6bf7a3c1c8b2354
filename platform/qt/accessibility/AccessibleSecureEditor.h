#pragma once

#include <QAccessibleWidget>

namespace kit::qt {

class QtSecureLineEdit;

// The editor of a secure field as a screen reader sees it: a password field named as the
// field, which it can focus, and nothing of its text. It offers no text interface, so Qt's
// bridge drops the editor's text events (each would carry the typed characters) instead of
// broadcasting them on the accessibility bus, and it has no value.
class AccessibleSecureEditor : public QAccessibleWidget {
public:
    explicit AccessibleSecureEditor(QtSecureLineEdit* editor);

    QAccessible::State state() const override;
};

}  // namespace kit::qt
