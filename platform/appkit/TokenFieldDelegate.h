#pragma once

#include <optional>
#include <string>
#include <vector>

#include "appkit/TextFieldDelegate.h"

namespace kit {

class TokenField;
class Menu;

// Turns what the user types in a token field into tokens and back; every method has an
// answer for "not answered" (none), in which case the field does what it does without a
// delegate.
class TokenFieldDelegate : public TextFieldDelegate {
public:
    // The completions offered for the text being typed; selectedIndex may name the one to
    // preselect (-1 for none).
    virtual std::optional<std::vector<std::string>> tokenFieldCompletionsForSubstring(
        const Ref<TokenField>& field, const std::string& substring, long tokenIndex, long& selectedIndex) {
        return std::nullopt;
    }
    virtual Ref<Object> tokenFieldRepresentedObjectForEditingString(const Ref<TokenField>& field,
                                                                    const std::string& editingString) {
        return nullptr;
    }
    virtual std::optional<std::string> tokenFieldDisplayStringForRepresentedObject(const Ref<TokenField>& field,
                                                                                   const Ref<Object>& object) {
        return std::nullopt;
    }
    // The objects that may be added at the index.
    virtual std::optional<std::vector<Ref<Object>>> tokenFieldShouldAddObjects(const Ref<TokenField>& field,
                                                                               const std::vector<Ref<Object>>& objects,
                                                                               long index) {
        return std::nullopt;
    }
    virtual bool tokenFieldHasMenuForRepresentedObject(const Ref<TokenField>& field, const Ref<Object>& object) {
        return false;
    }
    virtual Ref<Menu> tokenFieldMenuForRepresentedObject(const Ref<TokenField>& field, const Ref<Object>& object) {
        return nullptr;
    }
};

}  // namespace kit
