#pragma once

#include <QLineEdit>

#include "appkit/TokenField.h"

class QCompleter;
class QStringListModel;

namespace kit::qt {

// The editor of a token field: a line edit that shows the tokens as their display strings,
// each followed by the first tokenizing character, and the text being typed after them.
// Typing a tokenizing character (or Return, Tab, leaving the field) turns the typed text
// into tokens through the field; a token whose text the user deleted is removed from it.
// A paste goes through the field's paste, which cuts the text into tokens. While the user
// types, the field's completions of the text being typed show in the editor's completion
// list; choosing one makes it a token. A context click on a token opens the token's menu.
class QtTokenEditor : public QLineEdit {
public:
    QtTokenEditor(const Ref<TokenField>& field, QWidget* parent);

    // Turns what was typed since the last token into tokens and shows the field's tokens
    // again; answers whether there was anything to turn.
    bool tokenizePending();

    // The list of completions the editor shows while the user types.
    QCompleter* completer() const { return completer_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The tokens' display strings as the editor shows them, before the typed text.
    QString tokensText() const;
    bool isTokenizing(QChar character) const;
    // Where the text being typed starts: after the last tokenizing character.
    int pendingStart() const;
    // Asks the field for the completions of the text being typed and shows them.
    void offerCompletions();
    // The text being typed becomes the chosen completion, which becomes a token.
    void takeCompletion(const QString& completion);
    // The index of the token shown at the position of the text; -1 for none.
    long tokenAt(int position) const;

    WeakRef<TokenField> field_;
    QCompleter* completer_;
    QStringListModel* completions_;
};

}  // namespace kit::qt
