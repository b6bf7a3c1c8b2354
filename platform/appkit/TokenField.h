#pragma once

#include <string>
#include <vector>

#include "appkit/TextField.h"
#include "appkit/TokenFieldDelegate.h"

namespace kit {

class Menu;
class Pasteboard;

// A text field of tokens, each standing for an object. The user types a text, which the
// delegate completes and turns into an object; the delegate decides which typed or pasted
// objects are added. Every user change posts the text-did-change notice; setting the
// tokens in code posts nothing.
class TokenField : public TextField {
public:
    using TextField::TextField;

    const std::vector<Ref<Object>>& objectValue() const { return tokens_; }
    void setObjectValue(std::vector<Ref<Object>> tokens);
    // The tokens' display strings joined by ", ".
    std::string stringValue() const override;
    std::string displayStringForToken(const Ref<Object>& token);
    Ref<TokenFieldDelegate> tokenDelegate() const { return std::dynamic_pointer_cast<TokenFieldDelegate>(delegate()); }

    const std::string& tokenizingCharacters() const { return tokenizingCharacters_; }
    void setTokenizingCharacters(std::string characters) { tokenizingCharacters_ = std::move(characters); }
    double completionDelay() const { return completionDelay_; }
    void setCompletionDelay(double seconds) { completionDelay_ = seconds; }

    struct Completions {
        std::vector<std::string> texts;
        long selectedIndex = -1;
    };
    // The user types a text: the completions the field offers for it.
    Completions userRequestCompletions(const std::string& substring);
    // The user ends a typed text (with Return or a tokenizing character): it becomes a token
    // when the delegate lets it.
    void userTypeToken(const std::string& text);
    // The user pastes or drops objects at the end of the field.
    void userAddTokens(const std::vector<Ref<Object>>& objects);
    // The user pastes the pasteboard's text at the end of the field: the text is cut at the
    // tokenizing characters and at line breaks, each piece that is not blank becomes an
    // object as a typed text does, and the pieces are offered to the delegate together.
    void userPaste(const Ref<Pasteboard>& pasteboard);
    void userRemoveTokenAtIndex(long index);
    // The menu of a token, when the delegate gives it one.
    Ref<Menu> menuForTokenAtIndex(long index);

private:
    void userChanged();
    // The delegate's object for an edited text, else the text as a token of its own.
    Ref<Object> objectForEditingString(const std::string& text);

    std::vector<Ref<Object>> tokens_;
    std::string tokenizingCharacters_ = ",";
    double completionDelay_ = 0;
};

}  // namespace kit
