/*
 * Turns a page's HTML into a tree of WebElement objects below a "#document" root and answers
 * lookups on that tree. HTMLReader moves forward through the markup with one position, at_, and a
 * stack of open elements whose last entry receives each new text run or child. Text and attribute
 * values pass through decodeEntities on the way in; script and style contents do not. Lookups walk
 * the tree with WebElement::enumerate, so results come in page order, and they leave the root out.
 * Neither factory sets the document's URL, which stays empty until setURL is called.
 */
#include "services/WebDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

namespace kit {

namespace {

// Elements without content or closing tag. openTag never puts them on the stack; otherwise the
// text after a "<br>" would become a child of the br.
const std::set<std::string> kVoidElements = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                             "input", "link", "meta", "param", "source", "track", "wbr"};
// Elements whose content is text up to their own closing tag.
const std::set<std::string> kRawTextElements = {"script", "style"};
// Tags inside these are plain text too, but character references are decoded: "&lt;b&gt;" in a
// title gives the text "<b>", not an element.
const std::set<std::string> kEscapableRawTextElements = {"textarea", "title"};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes of UTF-8 text can be where char is signed.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Appends one code point as one to four bytes: 0xE9 becomes C3 A9. Zero, surrogates and values
// above 0x10FFFF have no usable encoding here and become U+FFFD.
void appendUTF8(std::string& into, std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
    }
    if (code < 0x80) {
        into += static_cast<char>(code);
    } else if (code < 0x800) {
        into += static_cast<char>(0xC0 | (code >> 6));
        into += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        into += static_cast<char>(0xE0 | (code >> 12));
        into += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        into += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        into += static_cast<char>(0xF0 | (code >> 18));
        into += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        into += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        into += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The longest character reference read, "&" and ";" included.
constexpr std::size_t kMaximumReferenceLength = 11;

// Replaces character references; an unknown or malformed one stays as written.
std::string decodeEntities(const std::string& text) {
    static const std::pair<const char*, const char*> kNamed[] = {{"amp", "&"},   {"lt", "<"},   {"gt", ">"},
                                                                 {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    std::string decoded;
    size_t at = 0;
    while (at < text.size()) {
        const auto amp = text.find('&', at);
        if (amp == std::string::npos) {
            decoded.append(text, at, std::string::npos);
            break;
        }
        decoded.append(text, at, amp - at);
        // Only a reference's own length is searched, so a text of many "&" stays linear.
        const auto semicolon = text.substr(amp, kMaximumReferenceLength).find(';');
        bool replaced = false;
        if (semicolon != std::string::npos) {
            // The semicolon's position counts from the "&": for "&amp;" it is 4, so the name is
            // the 3 characters between them.
            const auto name = text.substr(amp + 1, semicolon - 1);
            if (name.size() > 1 && name[0] == '#') {
                const bool hex = name[1] == 'x' || name[1] == 'X';
                const auto digits = name.substr(hex ? 2 : 1);
                // Checked before std::stoul, which throws when it finds no digits and would accept
                // a sign or stop quietly at a stray letter. "&#x;" has no digits and stays as
                // written.
                const bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](unsigned char c) {
                    return hex ? std::isxdigit(c) != 0 : std::isdigit(c) != 0;
                });
                if (valid) {
                    // The length limit leaves room for at most 8 decimal or 7 hexadecimal digits,
                    // so the number fits 32 bits and stoul cannot overflow.
                    appendUTF8(decoded, static_cast<std::uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10)));
                    replaced = true;
                }
            } else {
                for (const auto& [entity, plain] : kNamed) {
                    if (name == entity) {
                        decoded += plain;
                        replaced = true;
                        break;
                    }
                }
            }
        }
        if (replaced) {
            // Continues after the reference, so its result is not decoded again: "&amp;lt;" gives
            // "&lt;".
            at = amp + semicolon + 1;
        } else {
            // Steps over the "&" alone, so that a reference right behind it is still found:
            // "&&lt;" gives "&<".
            decoded += '&';
            at = amp + 1;
        }
    }
    return decoded;
}

// Reads markup into the tree below a root, keeping a stack of the open elements. Elements
// opened deeper than WebDocument::kMaximumDepth become children of the deepest open one, as
// browsers do, so that no walk of the tree runs out of stack.
class HTMLReader {
public:
    HTMLReader(const std::string& html, Ref<WebElement> root) : html_(html), open_{std::move(root)} {}

    // Handles the text before each "<", then picks the kind of markup from the characters after
    // it. Each branch moves at_ forward, which is what ends the loop.
    void read() {
        while (at_ < html_.size()) {
            const auto lt = html_.find('<', at_);
            if (lt == std::string::npos) {
                text(html_.substr(at_));
                break;
            }
            text(html_.substr(at_, lt - at_));
            at_ = lt;
            // Tested before the general "<!" case, since a comment may contain ">" and ends only
            // at "-->". A comment that is never closed takes the rest of the markup.
            if (html_.compare(at_, 4, "<!--") == 0) {
                const auto end = html_.find("-->", at_ + 4);
                at_ = end == std::string::npos ? html_.size() : end + 3;
            } else if (html_.compare(at_, 2, "<!") == 0 || html_.compare(at_, 2, "<?") == 0) {
                const auto end = html_.find('>', at_);
                at_ = end == std::string::npos ? html_.size() : end + 1;
            } else if (html_.compare(at_, 2, "</") == 0) {
                closeTag();
            } else if (at_ + 1 < html_.size() && std::isalpha(static_cast<unsigned char>(html_[at_ + 1]))) {
                openTag();
            } else {
                // A "<" that starts no tag is text, as in "a < b"; appendText joins the three
                // pieces into one run.
                text("<");
                ++at_;
            }
        }
    }

private:
    void text(const std::string& raw) {
        if (!raw.empty()) {
            open_.back()->appendText(decodeEntities(raw));
        }
    }

    // Reads a tag or attribute name in lower case, which tagName and attribute lookups rely on.
    // The result is empty, with at_ unmoved, when a delimiter comes first.
    std::string readName() {
        const auto start = at_;
        while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '>' && html_[at_] != '/' &&
               html_[at_] != '=') {
            ++at_;
        }
        return lowercased(html_.substr(start, at_ - start));
    }

    void skipSpace() {
        while (at_ < html_.size() && isSpace(html_[at_])) ++at_;
    }

    // Reads a start tag with its attributes and adds the element to the deepest open one. A tag
    // cut off by the end of the markup is still added, with the attributes read so far.
    void openTag() {
        ++at_;  // '<'
        auto element = make<WebElement>(readName());
        bool selfClosing = false;
        while (at_ < html_.size()) {
            skipSpace();
            if (at_ >= html_.size()) break;
            if (html_[at_] == '>') {
                ++at_;
                break;
            }
            if (html_[at_] == '/') {
                selfClosing = true;
                ++at_;
                continue;
            }
            auto name = readName();
            if (name.empty()) {
                // Only a stray "=" gets here, as space, ">" and "/" were handled above. Without
                // this step the loop would never move on.
                ++at_;
                continue;
            }
            skipSpace();
            std::string value;
            if (at_ < html_.size() && html_[at_] == '=') {
                ++at_;
                skipSpace();
                value = readAttributeValue();
            }
            // The first of several attributes with the same name wins; setAttribute alone would
            // let the last one replace it.
            if (!element->attribute(name)) {
                element->setAttribute(name, decodeEntities(value));
            }
        }
        open_.back()->appendChild(element);
        const auto& tag = element->tagName();
        if (kVoidElements.count(tag) || selfClosing) {
            return;
        }
        if (kRawTextElements.count(tag) || kEscapableRawTextElements.count(tag)) {
            // The content is taken whole and the element is not pushed on the stack, so a "<"
            // inside a script opens nothing. Without a closing tag it runs to the end of the
            // markup.
            const auto end = findClosing(tag);
            const auto content = html_.substr(at_, end - at_);
            element->appendText(kRawTextElements.count(tag) ? content : decodeEntities(content));
            at_ = end;
            if (at_ < html_.size()) {
                const auto close = html_.find('>', at_);
                at_ = close == std::string::npos ? html_.size() : close + 1;
            }
            return;
        }
        // The root counts as one entry. At the limit the element is in the tree but not open, so
        // what follows becomes its sibling.
        if (open_.size() < WebDocument::kMaximumDepth) {
            open_.push_back(element);
        }
    }

    // A quoted value runs to the same quote character, or to the end of the markup when that is
    // missing. An unquoted one stops at white space or ">" only, so the slashes in href=/a/b
    // belong to the value.
    std::string readAttributeValue() {
        if (at_ < html_.size() && (html_[at_] == '"' || html_[at_] == '\'')) {
            const char quote = html_[at_++];
            const auto end = html_.find(quote, at_);
            const auto value = html_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
            at_ = end == std::string::npos ? html_.size() : end + 1;
            return value;
        }
        const auto start = at_;
        while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '>') ++at_;
        return html_.substr(start, at_ - start);
    }

    // Where "</tag" starts, letter case ignored; the end of the markup when it never comes.
    size_t findClosing(const std::string& tag) const {
        const auto wanted = "</" + tag;
        for (auto at = html_.find("</", at_); at != std::string::npos; at = html_.find("</", at + 2)) {
            if (lowercased(html_.substr(at, wanted.size())) == wanted) return at;
        }
        return html_.size();
    }

    void closeTag() {
        at_ += 2;
        const auto name = readName();
        const auto end = html_.find('>', at_);
        at_ = end == std::string::npos ? html_.size() : end + 1;
        // Closes the nearest open element of that name and everything opened inside it; a
        // closing tag that matches nothing is ignored. The root never closes.
        for (size_t i = open_.size(); i-- > 1;) {
            // The index runs from the top of the stack down to 1. With b and i open above the
            // root, "</b>" matches at 1 and the resize drops both.
            if (open_[i]->tagName() == name) {
                open_.resize(i);
                return;
            }
        }
    }

    // Held by reference, so the markup must outlive the reader.
    const std::string& html_;
    size_t at_ = 0;
    // The path from the root, at index 0, to the deepest open element. It is never empty, so
    // back() is always valid.
    std::vector<Ref<WebElement>> open_;
};

}  // namespace

Ref<WebDocument> WebDocument::documentWithHTML(const std::string& html) {
    auto root = make<WebElement>("#document");
    HTMLReader(html, root).read();
    return make<WebDocument>(root);
}

// The text goes in as it is: "<" and "&" keep their literal meaning and no elements are made.
Ref<WebDocument> WebDocument::documentWithText(const std::string& text) {
    auto root = make<WebElement>("#document");
    root->appendText(text);
    return make<WebDocument>(root);
}

// Shared walk behind the lookups by name and by tag; the caller's test is not run on the root.
std::vector<Ref<WebElement>> WebDocument::elementsWhere(const std::function<bool(const WebElement&)>& accepts) const {
    std::vector<Ref<WebElement>> found;
    root_->enumerate([&](const Ref<WebElement>& element, bool&) {
        if (element != root_ && accepts(*element)) found.push_back(element);
    });
    return found;
}

Ref<WebElement> WebDocument::getElementById(const std::string& identifier) const {
    Ref<WebElement> found;
    root_->enumerate([&](const Ref<WebElement>& element, bool& stop) {
        // An element without an id gives no value, which differs from every string, so even an
        // empty identifier does not match it.
        if (element != root_ && element->attribute("id") == identifier) {
            found = element;
            stop = true;
        }
    });
    return found;
}

std::vector<Ref<WebElement>> WebDocument::getElementsByName(const std::string& name) const {
    return elementsWhere([&](const WebElement& element) { return element.attribute("name") == name; });
}

std::vector<Ref<WebElement>> WebDocument::getElementsByTagName(const std::string& tagName) const {
    // Stored tag names are lower case, so "DIV" has to be lowered to find anything.
    const auto lower = lowercased(tagName);
    return elementsWhere([&](const WebElement& element) { return element.tagName() == lower; });
}

// Text of the first title element anywhere in the page, white space collapsed by innerText; empty
// when there is none.
std::string WebDocument::title() const {
    auto titles = getElementsByTagName("title");
    return titles.empty() ? std::string() : titles.front()->innerText();
}

}  // namespace kit
