/*
 * Keeps a line edit and a token field in step: the field owns the tokens, and the editor holds
 * only their text, cut again at the tokenizing characters when tokens are needed. User edits
 * arrive through textEdited and lead to offerCompletions or, when the text ends in a tokenizing
 * character, to tokenizePending, which passes the differences to the field. Chosen completions and
 * keyboard pastes end the same way, with the text rebuilt from the field's tokens.
 */
#include "qt/QtTokenEditor.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>
#include <QStringListModel>

#include "appkit/Menu.h"
#include "appkit/Pasteboard.h"

namespace kit::qt {

QtTokenEditor::QtTokenEditor(const Ref<TokenField>& field, QWidget* parent)
    : QLineEdit(parent), field_(field), completer_(new QCompleter(this)), completions_(new QStringListModel(this)) {
    setFrame(field->isBezeled() || field->isBordered());
    setPlaceholderText(QString::fromStdString(field->placeholderString()));
    setText(tokensText());
    // The field decides the completions; the list shows them as they are.
    completer_->setModel(completions_);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // Attached as a widget and not with setCompleter, so the line edit does not put a choice in
    // place of its whole text; takeCompletion replaces just the pending part.
    completer_->setWidget(this);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, &QtTokenEditor::takeCompletion);
    // textEdited comes only from the user's edits, so the setText calls in this class do not lead
    // back here.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.isEmpty() && isTokenizing(text.back())) {
            completer_->popup()->hide();
            tokenizePending();
            return;
        }
        offerCompletions();
    });
}

// With a comma as tokenizing character, "Ann, Bob, ca" gives 9, just after the second comma;
// offerCompletions trims the space there. Text without a tokenizing character is pending from 0.
int QtTokenEditor::pendingStart() const {
    const QString shown = text();
    for (int index = int(shown.size()) - 1; index >= 0; --index) {
        if (isTokenizing(shown.at(index))) {
            return index + 1;
        }
    }
    return 0;
}

void QtTokenEditor::offerCompletions() {
    auto field = field_.lock();
    const QString typed = text().mid(pendingStart()).trimmed();
    if (!field || typed.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    auto offered = field->userRequestCompletions(typed.toStdString());
    QStringList texts;
    for (const auto& completion : offered.texts) {
        texts << QString::fromStdString(completion);
    }
    completions_->setStringList(texts);
    if (texts.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    completer_->complete();
    if (offered.selectedIndex >= 0 && offered.selectedIndex < texts.size()) {
        completer_->popup()->setCurrentIndex(completions_->index(int(offered.selectedIndex)));
    }
}

void QtTokenEditor::takeCompletion(const QString& completion) {
    // The completion needs no closing separator, since tokenizePending takes the last piece as
    // well.
    setText(text().left(pendingStart()) + QLatin1Char(' ') + completion);
    tokenizePending();
}

long QtTokenEditor::tokenAt(int position) const {
    auto field = field_.lock();
    if (!field) {
        return -1;
    }
    // The pieces between tokenizing characters stand for the tokens in order, as long as
    // the user left them as they were shown.
    const QString shown = text();
    long piece = 0;
    int start = 0;
    // Runs one step past the last character so that the last piece is closed too. With tokens Ann
    // and Bob shown as "Ann, Bob, ", position 3 falls in piece 0, position 4 in piece 1, and
    // position 9 in piece 2, which has no token and gives -1.
    for (int index = 0; index <= shown.size(); ++index) {
        if (index < shown.size() && !isTokenizing(shown.at(index))) {
            continue;
        }
        if (position >= start && position <= index) {
            const auto& tokens = field->objectValue();
            if (piece >= long(tokens.size()) ||
                shown.mid(start, index - start).trimmed() !=
                    QString::fromStdString(field->displayStringForToken(tokens[std::size_t(piece)]))) {
                return -1;
            }
            return piece;
        }
        ++piece;
        start = index + 1;
    }
    return -1;
}

void QtTokenEditor::contextMenuEvent(QContextMenuEvent* event) {
    auto field = field_.lock();
    const long token = tokenAt(cursorPositionAt(event->pos()));
    auto menu = field && token >= 0 ? field->menuForTokenAtIndex(token) : nullptr;
    if (!menu) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // Opened below the field where the token was clicked.
    const double y = field->isFlipped() ? field->bounds().size.height : 0;
    // The bottom edge lies at the height when the field counts y downwards and at 0 when it counts
    // upwards, so y names the same edge either way.
    menu->popUpMenuPositioningItem(nullptr, Point{double(event->pos().x()), y}, field);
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
    // The separator after the last token, which tokensText adds, leaves an empty piece at the end.
    pieces.removeAll(QString());
    // Tokens whose text is gone were deleted by the user; the rest keep their places.
    std::vector<std::string> shown;
    for (const auto& token : field->objectValue()) {
        shown.push_back(field->displayStringForToken(token));
    }
    // Each token uses up one equal piece, so duplicates are counted. Going backwards keeps the
    // lower indices valid after a removal. With tokens Ann and Bob and the text "Ann, ca,", Bob is
    // removed, Ann uses its piece, and "ca" is left to be typed.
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
    // Only pieces that matched no token count, so deleting tokens alone answers false.
    return !pieces.isEmpty();
}

void QtTokenEditor::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        // Text still pending goes to the field first, since the setText below would otherwise drop
        // it.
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
