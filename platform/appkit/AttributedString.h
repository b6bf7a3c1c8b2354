#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "appkit/Color.h"
#include "appkit/Font.h"
#include "foundation/Object.h"
#include "foundation/Range.h"
#include "foundation/URL.h"

namespace kit {

// Names of the text attributes the interface uses; the platform's names.
inline constexpr const char* kFontAttributeName = "NSFont";
inline constexpr const char* kForegroundColorAttributeName = "NSColor";
inline constexpr const char* kBackgroundColorAttributeName = "NSBackgroundColor";
inline constexpr const char* kLinkAttributeName = "NSLink";
inline constexpr const char* kUnderlineStyleAttributeName = "NSUnderline";

// The value of a text attribute: a text, a number, a colour, a font, a URL or an object.
using AttributeValue = std::variant<std::string, double, Color, Font, URL, Ref<Object>>;
using Attributes = std::map<std::string, AttributeValue>;

// A text with attributes over ranges of it. Positions and lengths count UTF-16 code units,
// as the platform's do; a range beyond the end is cut at the end. Cheap to copy.
class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(const std::string& text, const Attributes& attributes = {});

    // The text of an HTML document: markup becomes line breaks and attributes (bold and
    // italic fonts, links); scripts, styles and comments are dropped; nothing is loaded.
    // None when the bytes are not UTF-8.
    static std::optional<AttributedString> fromHTML(const std::string& html);

    std::string string() const;
    const std::u16string& utf16() const { return text_; }
    std::uint64_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    // The attributes at a position and, when asked, the range over which they hold.
    Attributes attributesAtIndex(std::uint64_t index, Range* effectiveRange = nullptr) const;
    // One attribute at a position and the longest range within the limit where it holds
    // the same value (or stays absent).
    std::optional<AttributeValue> attributeAtIndex(const std::string& name, std::uint64_t index,
                                                   Range* longestEffectiveRange = nullptr,
                                                   std::optional<Range> rangeLimit = std::nullopt) const;
    // Calls the function for each run of the attribute's value within the range, in order.
    void enumerateAttribute(const std::string& name, Range range,
                            const std::function<void(const std::optional<AttributeValue>&, Range, bool& stop)>& f) const;

    void addAttribute(const std::string& name, const AttributeValue& value, Range range);
    void addAttributes(const Attributes& attributes, Range range);
    void setAttributes(const Attributes& attributes, Range range);
    void removeAttribute(const std::string& name, Range range);

    void replaceCharacters(Range range, const std::string& text);
    void replaceCharacters(Range range, const AttributedString& text);
    void append(const AttributedString& text);
    void insert(const AttributedString& text, std::uint64_t at);
    void deleteCharacters(Range range);
    AttributedString substring(Range range) const;
    Range fullRange() const { return {0, length()}; }

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

private:
    struct Run {
        std::uint64_t length;
        Attributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };
    Range clamp(Range range) const;
    // Splits runs so that a run boundary falls at the position.
    void splitAt(std::uint64_t position);
    void normalize();
    template <class F>
    void editRuns(Range range, F&& edit);

    std::u16string text_;
    std::vector<Run> runs_;
};

}  // namespace kit
