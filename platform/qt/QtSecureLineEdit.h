#pragma once

#include <QLineEdit>

namespace kit::qt {

// The editor of a secure field: a line edit in Qt's password mode, which neither copies,
// cuts nor drags its text out and tells input methods the text is hidden. It is a class of
// its own so that screen readers get the accessible object made for it, which holds nothing
// of the text (Qt's own would send every typed character to them).
class QtSecureLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit QtSecureLineEdit(QWidget* parent);
};

}  // namespace kit::qt
