#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "appkit/AttributedString.h"
#include "foundation/Object.h"

namespace kit {

class LayoutManager;

// The text of a text view or of a layout: an attributed string that tells its listeners
// after each edit.
class TextStorage : public Object {
public:
    TextStorage() = default;
    explicit TextStorage(AttributedString text) : text_(std::move(text)) {}

    const AttributedString& attributedString() const { return text_; }
    std::string string() const { return text_.string(); }
    std::uint64_t length() const { return text_.length(); }

    void setAttributedString(const AttributedString& text);
    void replaceCharacters(Range range, const AttributedString& text);
    void replaceCharacters(Range range, const std::string& text);
    void append(const AttributedString& text);
    void addAttribute(const std::string& name, const AttributeValue& value, Range range);
    void removeAttribute(const std::string& name, Range range);

    // The managers that lay the text out; the storage holds them.
    void addLayoutManager(const Ref<LayoutManager>& manager);
    const std::vector<Ref<LayoutManager>>& layoutManagers() const { return layoutManagers_; }

    using Listener = std::function<void()>;
    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    // How many edits the text has had.
    std::uint64_t editCount() const { return edits_; }

private:
    void edited();

    AttributedString text_;
    std::vector<Listener> listeners_;
    std::vector<Ref<LayoutManager>> layoutManagers_;
    std::uint64_t edits_ = 0;
};

}  // namespace kit
