/*
 * Turns HTML into attributed text in one pass, without building a tree of elements. The import
 * loop cuts the input into comments, declarations, tags and text; readTag parses a tag, and
 * Builder receives text and tags in document order. Builder remembers the open styles, links and
 * pending white space, and stamps the styles in force on each piece it appends. Order matters,
 * because a tag affects only what is emitted after it. Unknown elements change nothing and their
 * text is kept.
 */
#include "appkit/HTMLImporter.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "appkit/UTF16.h"

namespace kit {
namespace {

// The opening and the closing tag of these both end a line, so "<p>a</p><p>b</p>" gives "a" and
// "b" on two lines. Table cells are absent because they are parted by tabs.
const std::set<std::string> kBlockElements = {
    "address", "article", "aside",  "blockquote", "dd",     "div", "dl", "dt", "fieldset", "figure", "footer",
    "form",    "h1",      "h2",     "h3",         "h4",     "h5",  "h6", "header", "hr",   "li",     "main",
    "nav",     "ol",      "p",      "pre",        "section", "table", "tr", "ul"};
// Elements whose content is not text of the document.
const std::set<std::string> kSkippedElements = {"head", "script", "style", "title", "template", "noscript",
                                                "iframe", "object"};

std::string lower(std::string s) {
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes of non-ASCII text can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

void appendCodePoint(std::string& out, unsigned long cp) {
    // Zero, surrogates and values past the Unicode range have no valid place in the text and
    // become U+FFFD, the replacement character.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    // UTF-8 by size of the code point: 0x20AC, the euro sign, takes the three-byte branch and
    // gives E2 82 AC.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The longest character reference read, "&" and ";" included.
constexpr std::size_t kMaximumReferenceLength = 13;

// Decodes the character references of a text.
std::string decodeEntities(const std::string& text) {
    // Names are matched with their case, so "&amp;" is decoded and "&AMP;" stays as written.
    static const std::map<std::string, unsigned long> named = {
        {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
        {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"hellip", 0x2026},
        {"mdash", 0x2014}, {"ndash", 0x2013}, {"laquo", 0xAB},   {"raquo", 0xBB},   {"lsquo", 0x2018},
        {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bull", 0x2022},  {"middot", 0xB7},
        {"euro", 0x20AC},  {"shy", 0xAD},     {"times", 0xD7},   {"deg", 0xB0},
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        // Only a reference's own length is searched, so a text of many "&" stays linear.
        const std::size_t found = text.substr(i, kMaximumReferenceLength).find(';');
        if (found == std::string::npos) {
            out += text[i++];
            continue;
        }
        const std::size_t semicolon = i + found;
        std::string name = text.substr(i + 1, semicolon - i - 1);
        if (!name.empty() && name[0] == '#') {
            bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            std::string digits = name.substr(hex ? 2 : 1);
            // Checking each digit first matters because stoul would also take a sign or leading
            // space and would throw on text without digits.
            bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](unsigned char c) {
                return hex ? std::isxdigit(c) : std::isdigit(c);
            });
            if (valid) {
                // The length limit leaves at most ten decimal or nine hexadecimal digits, which
                // fit a 64-bit unsigned long.
                appendCodePoint(out, std::stoul(digits, nullptr, hex ? 16 : 10));
                i = semicolon + 1;
                continue;
            }
        } else if (auto it = named.find(name); it != named.end()) {
            appendCodePoint(out, it->second);
            i = semicolon + 1;
            continue;
        }
        // Not a known reference: only the "&" is copied and reading goes on right after it. In
        // "AT&T &amp;" the first "&" finds the far semicolon, fails as a name and stays, and the
        // real reference is still decoded.
        out += text[i++];
    }
    return out;
}

struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
    std::map<std::string, std::string> attributes;
};

// Reads the tag starting at text[i] == '<'; answers the position after it.
std::size_t readTag(const std::string& text, std::size_t i, Tag& tag) {
    std::size_t p = i + 1;
    if (p < text.size() && text[p] == '/') {
        tag.closing = true;
        ++p;
    }
    std::size_t nameStart = p;
    while (p < text.size() && (std::isalnum(static_cast<unsigned char>(text[p])) || text[p] == '-')) {
        ++p;
    }
    tag.name = lower(text.substr(nameStart, p - nameStart));
    while (p < text.size() && text[p] != '>') {
        // A slash anywhere outside an attribute's name or value marks the tag as self-closing.
        if (text[p] == '/' ) {
            tag.selfClosing = true;
            ++p;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(text[p]))) {
            ++p;
            continue;
        }
        std::size_t attrStart = p;
        while (p < text.size() && text[p] != '=' && text[p] != '>' && text[p] != '/' &&
               !std::isspace(static_cast<unsigned char>(text[p]))) {
            ++p;
        }
        std::string attr = lower(text.substr(attrStart, p - attrStart));
        std::string value;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) {
            ++p;
        }
        if (p < text.size() && text[p] == '=') {
            ++p;
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) {
                ++p;
            }
            if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
                char quote = text[p++];
                // A quoted value may contain ">" without ending the tag; with no closing quote it
                // runs to the end of the input.
                std::size_t end = text.find(quote, p);
                if (end == std::string::npos) {
                    end = text.size();
                }
                value = text.substr(p, end - p);
                p = std::min(end + 1, text.size());
            } else {
                std::size_t valueStart = p;
                // A slash does not end an unquoted value, so href=a/b is read whole.
                while (p < text.size() && text[p] != '>' && !std::isspace(static_cast<unsigned char>(text[p]))) {
                    ++p;
                }
                value = text.substr(valueStart, p - valueStart);
            }
        }
        if (!attr.empty()) {
            // emplace keeps the first of two attributes with the same name.
            tag.attributes.emplace(attr, decodeEntities(value));
        }
    }
    return std::min(p + 1, text.size());
}

// Collects the result from text, tags and line ends. Styles are depth counters and links a stack,
// so nested elements of one kind stay in force until the outermost closes. The two white space
// flags carry over between calls, because a line of text usually arrives in several pieces.
class Builder {
public:
    AttributedString result;

    void text(const std::string& raw) {
        // Decoding comes before collapsing, so "&#32;" collapses like a typed space, while a
        // no-break space is kept.
        std::string decoded = decodeEntities(raw);
        if (preformatted_ > 0) {
            emit(decoded);
            return;
        }
        // Runs of white space become one space; none at the start of a line.
        std::string out;
        for (char c : decoded) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                pendingSpace_ = true;
                continue;
            }
            // A space is written only once a visible character follows. In "a <b>b</b>" the first
            // call emits "a" and leaves the space pending; the second emits " b", so the space is
            // bold.
            if (pendingSpace_ && !(out.empty() && atLineStart_)) {
                out += ' ';
            }
            pendingSpace_ = false;
            out += c;
        }
        emit(out);
    }

    // Unlike a block boundary this always adds a line, so two in a row leave an empty one.
    void lineBreak() {
        pendingSpace_ = false;
        emit("\n");
    }

    // Ends the current line unless the text is already at the start of one.
    void blockBoundary() {
        pendingSpace_ = false;
        if (!atLineStart_) {
            emit("\n");
        }
    }

    void open(const Tag& tag) {
        const std::string& n = tag.name;
        if (n == "b" || n == "strong") {
            ++bold_;
        } else if (n == "i" || n == "em") {
            ++italic_;
        } else if (n == "u") {
            ++underline_;
        } else if (n == "pre") {
            ++preformatted_;
        } else if (n == "a") {
            // A link without an address leaves the enclosing link in force.
            auto href = tag.attributes.find("href");
            if (href != tag.attributes.end() && !href->second.empty()) {
                links_.push_back(href->second);
            } else {
                // An entry is pushed even without an address, so that the matching closing tag
                // pops this one and not the enclosing link.
                links_.push_back(links_.empty() ? std::string() : links_.back());
            }
        } else if (n == "td" || n == "th") {
            // The tab goes before every cell but the first, so a row of three cells gets two tabs.
            if (cellsInRow_++ > 0) {
                emit("\t");
            }
        } else if (n == "tr") {
            cellsInRow_ = 0;
        }
        if (n == "li") {
            emit("\u2022 ");
            pendingSpace_ = false;
        }
    }

    // The checks for zero make a stray closing tag harmless to the counts.
    void close(const std::string& n) {
        if ((n == "b" || n == "strong") && bold_ > 0) {
            --bold_;
        } else if ((n == "i" || n == "em") && italic_ > 0) {
            --italic_;
        } else if (n == "u" && underline_ > 0) {
            --underline_;
        } else if (n == "pre" && preformatted_ > 0) {
            --preformatted_;
        } else if (n == "a" && !links_.empty()) {
            links_.pop_back();
        }
    }

private:
    void emit(const std::string& text) {
        if (text.empty()) {
            return;
        }
        result.append(AttributedString(text, attributes()));
        atLineStart_ = text.back() == '\n';
    }

    Attributes attributes() const {
        Attributes a;
        if (bold_ > 0 || italic_ > 0) {
            Font font = Font::systemFontOfSize(12);
            font.bold = bold_ > 0;
            font.italic = italic_ > 0;
            a.emplace(kFontAttributeName, font);
        }
        if (underline_ > 0) {
            a.emplace(kUnderlineStyleAttributeName, 1.0);
        }
        if (!links_.empty() && !links_.back().empty()) {
            if (auto url = URL::URLWithString(links_.back())) {
                a.emplace(kLinkAttributeName, *url);
            } else {
                // An address that does not parse as a URL is kept as plain text.
                a.emplace(kLinkAttributeName, links_.back());
            }
        }
        return a;
    }

    int bold_ = 0;
    int italic_ = 0;
    int underline_ = 0;
    int preformatted_ = 0;
    int cellsInRow_ = 0;
    std::vector<std::string> links_;
    bool pendingSpace_ = false;
    bool atLineStart_ = true;
};

// Cuts line breaks and spaces from both ends of the text.
AttributedString trimmed(const AttributedString& text) {
    const auto& units = text.utf16();
    std::size_t start = 0;
    std::size_t end = units.size();
    auto blank = [](char16_t c) { return c == u'\n' || c == u' '; };
    // Tabs and no-break spaces stay. In a text of blanks alone start meets end, which gives an
    // empty range.
    while (start < end && blank(units[start])) {
        ++start;
    }
    while (end > start && blank(units[end - 1])) {
        --end;
    }
    return text.substring({start, end - start});
}

}  // namespace

std::optional<AttributedString> HTMLImporter::import(const std::string& html) {
    if (!UTF16::fromValidUTF8(html)) {
        return std::nullopt;
    }
    Builder builder;
    std::string skipping;  // the element whose content is being dropped
    std::size_t i = 0;
    while (i < html.size()) {
        if (html.compare(i, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        // A "<" before anything else is text, as in "a < b".
        bool startsTag = html[i] == '<' && i + 1 < html.size() &&
                         (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' ||
                          html[i + 1] == '!' || html[i + 1] == '?');
        if (!startsTag) {
            // Searching from the next character guarantees progress when the text itself begins
            // with "<".
            std::size_t next = html.find('<', i + 1);
            if (next == std::string::npos) {
                next = html.size();
            }
            if (skipping.empty()) {
                builder.text(html.substr(i, next - i));
            }
            i = next;
            continue;
        }
        if (html[i + 1] == '!' || html[i + 1] == '?') {  // doctype, processing instruction
            std::size_t end = html.find('>', i);
            i = end == std::string::npos ? html.size() : end + 1;
            continue;
        }
        Tag tag;
        i = readTag(html, i, tag);
        if (!skipping.empty()) {
            // Other tags inside a skipped element are read but ignored; without its closing tag
            // the rest of the input is dropped.
            if (tag.closing && tag.name == skipping) {
                skipping.clear();
            }
            continue;
        }
        if (!tag.closing && kSkippedElements.contains(tag.name) && !tag.selfClosing) {
            skipping = tag.name;
            continue;
        }
        if (tag.name == "br") {
            builder.lineBreak();
            continue;
        }
        if (kBlockElements.contains(tag.name)) {
            // The line must end before the tag is opened, so that a list item's bullet lands on
            // the new line.
            builder.blockBoundary();
        }
        if (tag.closing) {
            builder.close(tag.name);
        } else {
            builder.open(tag);
            // Closing at once keeps a tag such as "<b/>" from styling the text after it.
            if (tag.selfClosing) {
                builder.close(tag.name);
            }
        }
    }
    return trimmed(builder.result);
}

}  // namespace kit
