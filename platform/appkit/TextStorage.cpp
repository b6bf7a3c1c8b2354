/*
 * Passes each change of the text through edited(), which counts it and then calls the listeners. A
 * new method that changes text_ must end the same way, or views that redraw from a listener go
 * stale.
 */
#include "appkit/TextStorage.h"

#include "appkit/LayoutManager.h"

namespace kit {

void TextStorage::addLayoutManager(const Ref<LayoutManager>& manager) {
    if (!manager) {
        return;
    }
    layoutManagers_.push_back(manager);
    manager->setTextStorage(std::static_pointer_cast<TextStorage>(shared_from_this()));
}

void TextStorage::setAttributedString(const AttributedString& text) {
    text_ = text;
    edited();
}

void TextStorage::replaceCharacters(Range range, const AttributedString& text) {
    text_.replaceCharacters(range, text);
    edited();
}

void TextStorage::replaceCharacters(Range range, const std::string& text) {
    text_.replaceCharacters(range, text);
    edited();
}

void TextStorage::append(const AttributedString& text) {
    text_.append(text);
    edited();
}

void TextStorage::addAttribute(const std::string& name, const AttributeValue& value, Range range) {
    text_.addAttribute(name, value, range);
    edited();
}

void TextStorage::removeAttribute(const std::string& name, Range range) {
    text_.removeAttribute(name, range);
    edited();
}

void TextStorage::edited() {
    ++edits_;
    // Iterates over a copy, since a listener may add another and reallocate the vector; the
    // newcomer first hears the next edit.
    for (const auto& listener : std::vector<Listener>(listeners_)) {
        listener();
    }
}

}  // namespace kit
