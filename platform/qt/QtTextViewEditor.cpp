#include "qt/QtTextViewEditor.h"

#include <QTextCursor>
#include <QTextDocument>

namespace kit::qt {

namespace {

// The marks a text document puts where a frame begins and ends.
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

}  // namespace

QtTextViewEditor::QtTextViewEditor(const Ref<TextView>& textView, QWidget* parent)
    : QTextEdit(parent), textView_(textView) {
    setAcceptRichText(false);
    setPlainText(QString::fromStdString(textView->string()));
    moveCursor(QTextCursor::End);
    connect(this, &QTextEdit::textChanged, this, [this] { handOnChange(); });
}

QString QtTextViewEditor::modelText() const {
    // The document's own characters: its plain text would also turn no-break spaces into
    // spaces. Its paragraph, line and frame marks stand for line breaks, as in plain text.
    QString text = document()->toRawText();
    for (QChar& c : text) {
        const char16_t unit = c.unicode();
        if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == kFrameStart ||
            unit == kFrameEnd) {
            c = QLatin1Char('\n');
        }
    }
    return text;
}

void QtTextViewEditor::handOnChange() {
    auto textView = textView_.lock();
    if (!textView || syncing_) {
        return;
    }
    QString now = modelText();
    QString before = QString::fromStdString(textView->string());
    if (now == before) {
        return;  // a composition shows in the editor only
    }
    // The changed range: what lies between the common start and the common end (UTF-16
    // units, as the model counts), widened to whole characters so that a surrogate pair is
    // never cut (an emoji typed before another shares its first unit with it).
    qsizetype prefix = 0;
    qsizetype shorter = std::min(now.size(), before.size());
    while (prefix < shorter && now.at(prefix) == before.at(prefix)) {
        ++prefix;
    }
    if (prefix > 0 && now.at(prefix - 1).isHighSurrogate()) {
        --prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && now.at(now.size() - 1 - suffix) == before.at(before.size() - 1 - suffix)) {
        ++suffix;
    }
    if (suffix > 0 && now.at(now.size() - suffix).isLowSurrogate()) {
        --suffix;
    }
    textView->setSelectedRange({std::uint64_t(prefix), std::uint64_t(before.size() - prefix - suffix)});
    textView->insertText(now.mid(prefix, now.size() - prefix - suffix).toStdString());
    auto kept = QString::fromStdString(textView->string());
    if (kept != now) {
        syncing_ = true;
        int position = textCursor().position();
        setPlainText(kept);
        QTextCursor cursor = textCursor();
        cursor.setPosition(std::min<int>(position, int(kept.size())));
        setTextCursor(cursor);
        syncing_ = false;
    }
}

}  // namespace kit::qt
