#include "qt/QtTextViewEditor.h"

#include <QTextCursor>

namespace kit::qt {

QtTextViewEditor::QtTextViewEditor(const Ref<TextView>& textView, QWidget* parent)
    : QTextEdit(parent), textView_(textView) {
    setAcceptRichText(false);
    setPlainText(QString::fromStdString(textView->string()));
    moveCursor(QTextCursor::End);
    connect(this, &QTextEdit::textChanged, this, [this] { handOnChange(); });
}

void QtTextViewEditor::handOnChange() {
    auto textView = textView_.lock();
    if (!textView || syncing_) {
        return;
    }
    QString now = toPlainText();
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
