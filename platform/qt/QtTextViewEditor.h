#pragma once

#include <QTextEdit>

#include "appkit/TextView.h"

namespace kit::qt {

// The editor of a text view (the message body): a plain text edit that hands each change
// to the text view as the replacement of the changed range, as typing into it would, so
// its delegate hears every change and may refuse one (the editor then shows the text view's
// text again).
class QtTextViewEditor : public QTextEdit {
public:
    QtTextViewEditor(const Ref<TextView>& textView, QWidget* parent);

private:
    // The text as typed or pasted, with line breaks as "\n".
    QString modelText() const;
    void handOnChange();

    WeakRef<TextView> textView_;
    bool syncing_ = false;
};

}  // namespace kit::qt
