/*
 * Keeps a list of token objects and derives the field's text from it. Typed and pasted text is
 * first turned into objects, which then pass through userAddTokens, where the delegate may change
 * the list. Additions and removals alter tokens_ and finish in userChanged, which hands the new
 * joined text to TextField for the notices. A delegate that is not a TokenFieldDelegate counts as
 * none here, so the defaults apply.
 */
#include "appkit/TokenField.h"

#include <algorithm>

#include "appkit/Menu.h"
#include "appkit/Pasteboard.h"
#include "appkit/TokenText.h"

namespace kit {

void TokenField::setObjectValue(std::vector<Ref<Object>> tokens) {
    tokens_ = std::move(tokens);
    // tokens_ has to be set before this, because stringValue() is built from it.
    Control::setStringValue(stringValue());
}

std::string TokenField::stringValue() const {
    std::string text;
    auto self = std::const_pointer_cast<TokenField>(std::static_pointer_cast<const TokenField>(shared_from_this()));
    for (const auto& token : tokens_) {
        // "a" and "b" give "a, b". The test looks at the text so far, so leading tokens with empty
        // display strings add no separator.
        if (!text.empty()) {
            text += ", ";
        }
        text += self->displayStringForToken(token);
    }
    return text;
}

std::string TokenField::displayStringForToken(const Ref<Object>& token) {
    auto self = std::static_pointer_cast<TokenField>(shared_from_this());
    if (auto d = tokenDelegate()) {
        // An empty string from the delegate counts as an answer; only none falls through to the
        // token's own text.
        if (auto text = d->tokenFieldDisplayStringForRepresentedObject(self, token)) {
            return *text;
        }
    }
    auto text = std::dynamic_pointer_cast<TokenText>(token);
    return text ? text->text() : std::string();
}

TokenField::Completions TokenField::userRequestCompletions(const std::string& substring) {
    Completions result;
    if (auto d = tokenDelegate()) {
        long selected = -1;
        if (auto texts = d->tokenFieldCompletionsForSubstring(std::static_pointer_cast<TokenField>(shared_from_this()),
                                                              substring, long(tokens_.size()), selected)) {
            // The index is taken only along with a list; otherwise the result stays empty with -1.
            result.texts = std::move(*texts);
            result.selectedIndex = selected;
        }
    }
    return result;
}

Ref<Object> TokenField::objectForEditingString(const std::string& text) {
    Ref<Object> object;
    if (auto d = tokenDelegate()) {
        object = d->tokenFieldRepresentedObjectForEditingString(std::static_pointer_cast<TokenField>(shared_from_this()),
                                                               text);
    }
    return object ? object : make<TokenText>(text);
}

void TokenField::userTypeToken(const std::string& text) {
    // Only empty text is refused here; unlike in userPaste, text of mere spaces still becomes an
    // object.
    if (text.empty()) {
        return;
    }
    userAddTokens({objectForEditingString(text)});
}

namespace {

// The byte length of the UTF-8 character that starts with the byte; 1 for a stray byte, so
// that a cut never splits a character and never stalls.
std::size_t characterLength(unsigned char lead) {
    // A lead byte of 0xE2 gives 3, and a continuation byte such as 0x82 gives 1.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool isBlank(const std::string& text) {
    // Empty text is blank too, since all_of holds when there are no characters.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

void TokenField::userPaste(const Ref<Pasteboard>& pasteboard) {
    auto text = pasteboard ? pasteboard->stringForType(kPasteboardTypeString) : std::nullopt;
    if (!text) {
        return;
    }
    std::vector<std::string> separators;
    for (std::size_t i = 0; i < tokenizingCharacters_.size();) {
        // The minimum keeps a character that is cut short at the end within the string.
        auto length = std::min(characterLength(static_cast<unsigned char>(tokenizingCharacters_[i])),
                               tokenizingCharacters_.size() - i);
        separators.push_back(tokenizingCharacters_.substr(i, length));
        i += length;
    }
    separators.insert(separators.end(), {"\n", "\r"});

    // Starts with one empty piece, so text without a separator stays whole. With "," as tokenizing
    // character, "a, b\n\nc" is cut into "a", " b", "" and "c"; the empty piece is dropped below,
    // and " b" keeps its space.
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < text->size();) {
        auto length = std::min(characterLength(static_cast<unsigned char>((*text)[i])), text->size() - i);
        auto character = text->substr(i, length);
        if (std::find(separators.begin(), separators.end(), character) != separators.end()) {
            pieces.emplace_back();
        } else {
            pieces.back() += character;
        }
        i += length;
    }
    std::vector<Ref<Object>> objects;
    for (const auto& piece : pieces) {
        if (!isBlank(piece)) {
            objects.push_back(objectForEditingString(piece));
        }
    }
    if (!objects.empty()) {
        // One call for all pieces, so the delegate is asked once and a single change notice covers
        // the paste.
        userAddTokens(objects);
    }
}

void TokenField::userAddTokens(const std::vector<Ref<Object>>& objects) {
    if (!isEnabled() || !isEditable()) {
        return;
    }
    std::vector<Ref<Object>> accepted = objects;
    if (auto d = tokenDelegate()) {
        // The delegate's list replaces the offered one, so it can filter, substitute or refuse
        // objects; no answer accepts them all.
        if (auto answer = d->tokenFieldShouldAddObjects(std::static_pointer_cast<TokenField>(shared_from_this()),
                                                        objects, long(tokens_.size()))) {
            accepted = std::move(*answer);
        }
    }
    for (const auto& object : accepted) {
        if (object) {
            tokens_.push_back(object);
        }
    }
    userChanged();
}

void TokenField::userRemoveTokenAtIndex(long index) {
    if (!isEnabled() || !isEditable() || index < 0 || index >= long(tokens_.size())) {
        return;
    }
    tokens_.erase(tokens_.begin() + index);
    userChanged();
}

// Callers change tokens_ first, because the text passed on is joined from it.
void TokenField::userChanged() {
    // The begin-editing notice before the first change, then the change notice.
    TextField::userSetText(stringValue());
}

Ref<Menu> TokenField::menuForTokenAtIndex(long index) {
    auto d = tokenDelegate();
    // The index is checked before the delegate is asked, so it only sees tokens the field holds.
    if (!d || index < 0 || index >= long(tokens_.size())) {
        return nullptr;
    }
    auto self = std::static_pointer_cast<TokenField>(shared_from_this());
    auto token = tokens_[std::size_t(index)];
    return d->tokenFieldHasMenuForRepresentedObject(self, token) ? d->tokenFieldMenuForRepresentedObject(self, token)
                                                                 : nullptr;
}

}  // namespace kit
