#include "qt/QtTokenEditor.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>

#include "appkit/Pasteboard.h"

namespace kit::qt {

QtTokenEditor::QtTokenEditor(const Ref<TokenField>& field, QWidget* parent) : QLineEdit(parent), field_(field) {
    setFrame(field->isBezeled() || field->isBordered());
    setPlaceholderText(QString::fromStdString(field->placeholderString()));
    setText(tokensText());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.isEmpty() && isTokenizing(text.back())) {
            tokenizePending();
        }
    });
}

bool QtTokenEditor::isTokenizing(QChar character) const {
    auto field = field_.lock();
    return field && QString::fromStdString(field->tokenizingCharacters()).contains(character);
}

QString QtTokenEditor::tokensText() const {
    auto field = field_.lock();
    if (!field) {
        return {};
    }
    QString separator = QString::fromStdString(field->tokenizingCharacters()).left(1) + QLatin1Char(' ');
    QString shown;
    for (const auto& token : field->objectValue()) {
        shown += QString::fromStdString(field->displayStringForToken(token)) + separator;
    }
    return shown;
}

bool QtTokenEditor::tokenizePending() {
    auto field = field_.lock();
    if (!field) {
        return false;
    }
    QString separators = QString::fromStdString(field->tokenizingCharacters()) + QLatin1Char('\n');
    QStringList pieces;
    QString piece;
    for (QChar character : text()) {
        if (separators.contains(character)) {
            pieces << piece.trimmed();
            piece.clear();
        } else {
            piece += character;
        }
    }
    pieces << piece.trimmed();
    pieces.removeAll(QString());
    // Tokens whose text is gone were deleted by the user; the rest keep their places.
    std::vector<std::string> shown;
    for (const auto& token : field->objectValue()) {
        shown.push_back(field->displayStringForToken(token));
    }
    for (long index = long(shown.size()) - 1; index >= 0; --index) {
        auto text = QString::fromStdString(shown[std::size_t(index)]);
        if (!pieces.removeOne(text)) {
            field->userRemoveTokenAtIndex(index);
        }
    }
    for (const auto& typed : pieces) {
        field->userTypeToken(typed.toStdString());
    }
    setText(tokensText());
    return !pieces.isEmpty();
}

void QtTokenEditor::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        tokenizePending();
        if (auto field = field_.lock()) {
            field->userPaste(Pasteboard::generalPasteboard());
        }
        setText(tokensText());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace kit::qt
