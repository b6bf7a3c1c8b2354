#pragma once

#include <QLineEdit>

#include "appkit/TokenField.h"

namespace kit::qt {

// The editor of a token field: a line edit that shows the tokens as their display strings,
// each followed by the first tokenizing character, and the text being typed after them.
// Typing a tokenizing character (or Return, Tab, leaving the field) turns the typed text
// into tokens through the field; a token whose text the user deleted is removed from it.
// A paste goes through the field's paste, which cuts the text into tokens.
class QtTokenEditor : public QLineEdit {
public:
    QtTokenEditor(const Ref<TokenField>& field, QWidget* parent);

    // Turns what was typed since the last token into tokens and shows the field's tokens
    // again; answers whether there was anything to turn.
    bool tokenizePending();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The tokens' display strings as the editor shows them, before the typed text.
    QString tokensText() const;
    bool isTokenizing(QChar character) const;

    WeakRef<TokenField> field_;
};

}  // namespace kit::qt
