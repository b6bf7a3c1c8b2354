/*
 * Reads vCard text into contacts with their categories. unfold first rebuilds the logical lines;
 * parse then splits each into a name, parameters and a value, and gathers properties between
 * BEGIN:VCARD and END:VCARD. A card is added to the result only at its END, so one that is cut off
 * is dropped. Values are split at separators before they are unescaped, because an escaped
 * separator belongs to the text.
 */
#include "services/VCardParser.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_set>

namespace kit {
namespace {

// Upper bound on the cards from one text; parse stops there and returns what it has.
constexpr std::size_t kMaxCards = 100000;

std::string upper(std::string s) {
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // above 127 can be in a plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::string trimmed(const std::string& s) {
    std::size_t start = s.find_first_not_of(" \t");
    std::size_t end = s.find_last_not_of(" \t");
    // Text made only of blanks gives an empty string; otherwise both searches have found a
    // position.
    return start == std::string::npos ? std::string() : s.substr(start, end - start + 1);
}

// Splits at separators that are not escaped with a backslash, keeping escapes.
std::vector<std::string> splitUnescaped(const std::string& value, char separator) {
    // Starts with one part, so even an empty value yields one empty string and callers may read
    // the first part unchecked. Splitting "a;b\;c" at ';' gives "a" and "b\;c".
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            parts.back() += value[i];
            parts.back() += value[++i];
        } else if (value[i] == separator) {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    return parts;
}

std::string unescape(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            // "\n" and "\N" become a line break; other escapes lose just the backslash, so "\,"
            // becomes ",". A lone backslash at the very end is kept.
            out += next == 'n' || next == 'N' ? '\n' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string decodeQuotedPrintable(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // "=C3=A9" becomes the two bytes C3 and A9. A '=' without two hex digits after it is
        // copied as it is, and the digit check also means stoi cannot throw.
        if (value[i] == '=' && i + 2 < value.size() && std::isxdigit(static_cast<unsigned char>(value[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
            out += char(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// One component of a structured value: its parts joined by spaces.
std::string component(const std::vector<std::string>& components, std::size_t index) {
    // Trailing components may be left out: "Doe;Jane" has two, so asking for index 2 gives an
    // empty string.
    if (index >= components.size()) {
        return {};
    }
    std::string joined;
    // "Ann, Mary" becomes "Ann Mary", while the escaped comma in "Smith\, Jr" survives because
    // unescaping follows the split. Empty parts add no extra space.
    for (const auto& part : splitUnescaped(components[index], ',')) {
        std::string text = trimmed(unescape(part));
        if (!text.empty()) {
            joined += (joined.empty() ? "" : " ") + text;
        }
    }
    return joined;
}

constexpr std::string_view kQuotedPrintable = "QUOTED-PRINTABLE";

// Whether the text from the position on names the quoted-printable encoding.
bool namesQuotedPrintable(const std::string& text, std::size_t from) {
    return upper(text.substr(from)).find(kQuotedPrintable) != std::string::npos;
}

// Joins folded lines: a line that starts with a space or a tab continues the one before.
// Quoted-printable values continue with a line that follows a '=' at the end. Whether a
// line names that encoding is kept as it grows, looking only at the added text and the few
// characters before it, so that long runs of continuations take linear time.
std::vector<std::string> unfold(const std::string& text) {
    std::vector<std::string> lines;
    bool lastIsQuotedPrintable = false;
    auto extendLast = [&](const std::string& piece) {
        std::string& last = lines.back();
        // The name has 16 characters, so a match that reaches into the new piece can begin at most
        // 15 before it. With "ENCODING=QUOTED-PR" extended by "INTABLE:x", the search still sees
        // the whole name. The position must be taken before the append changes the size.
        const std::size_t overlap = std::min(last.size(), kQuotedPrintable.size() - 1);
        const std::size_t from = last.size() - overlap;
        last += piece;
        lastIsQuotedPrintable = lastIsQuotedPrintable || namesQuotedPrintable(last, from);
    };
    std::size_t start = 0;
    // The <= lets text ending in a line break produce one last empty line, which parse skips
    // because it has no colon.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // Lines may end in CR LF as well as LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // Only the one marker character is removed; further blanks belong to the value.
            extendLast(line.substr(1));
        } else if (!lines.empty() && !lines.back().empty() && lines.back().back() == '=' && lastIsQuotedPrintable) {
            // The '=' is just the mark of a soft break and must go before joining: "Caf=" followed
            // by "=C3=A9" gives "Caf=C3=A9".
            lines.back().pop_back();
            extendLast(line);
        } else {
            lines.push_back(line);
            // A new logical line starts its own test, so the encoding of the previous line does
            // not carry over.
            lastIsQuotedPrintable = namesQuotedPrintable(line, 0);
        }
        start = end + 1;
    }
    return lines;
}

std::string labelFor(const std::vector<std::string>& params) {
    for (const auto& param : params) {
        std::string p = upper(param);
        // Accepts both "TYPE=WORK" and a bare "WORK". Unknown types are passed over, so
        // "TYPE=INTERNET,WORK" gives the work label, and the first known type wins.
        for (const auto& type : splitUnescaped(p.rfind("TYPE=", 0) == 0 ? p.substr(5) : p, ',')) {
            std::string t = trimmed(type);
            if (!t.empty() && t.front() == '"') {
                // Drops the quotes around a value: "WORK" in quotes has 6 characters, and the 4
                // from index 1 are kept. A lone quote becomes empty.
                t = t.substr(1, t.size() >= 2 ? t.size() - 2 : 0);
            }
            if (t == "HOME") return kLabelHome;
            if (t == "WORK") return kLabelWork;
            if (t == "OTHER") return kLabelOther;
        }
    }
    return {};
}

}  // namespace

std::vector<VCardParser::Card> VCardParser::parse(const std::string& text, const std::string& identifierPrefix) {
    std::vector<Card> cards;
    bool inCard = false;
    Card card;
    // Gathered apart from the card so that long runs of lines take linear time.
    std::unordered_set<std::string> categories;
    std::vector<LabeledValue> emailAddresses;
    std::string formattedName;
    bool hasStructuredName = false;
    std::string uid;
    for (const auto& line : unfold(text)) {
        std::size_t colon = line.find(':');
        // Blank lines and other lines without a colon are ignored.
        if (colon == std::string::npos) {
            continue;
        }
        // "EMAIL;TYPE=HOME" gives the name EMAIL and one parameter; names compare in upper case,
        // so their spelling in the text does not matter.
        std::vector<std::string> head = splitUnescaped(line.substr(0, colon), ';');
        std::string name = upper(trimmed(head[0]));
        if (auto dot = name.rfind('.'); dot != std::string::npos) {
            name = name.substr(dot + 1);  // "item1.EMAIL"
        }
        std::vector<std::string> params(head.begin() + 1, head.end());
        std::string value = line.substr(colon + 1);
        if (name == "BEGIN" && upper(trimmed(value)) == "VCARD") {
            inCard = true;
            // Everything gathered for a card is reset here. A BEGIN inside an open card therefore
            // discards the unfinished one.
            card = Card{make<Contact>(), {}};
            formattedName.clear();
            hasStructuredName = false;
            uid.clear();
            categories.clear();
            emailAddresses.clear();
            continue;
        }
        if (!inCard) {
            continue;
        }
        if (name == "END" && upper(trimmed(value)) == "VCARD") {
            inCard = false;
            auto& c = card.contact;
            // Decided only at the end because FN may come before or after N. The formatted name is
            // used whole as the given name.
            if (!hasStructuredName && !formattedName.empty()) {
                c->setGivenName(formattedName);
            }
            // The identifier goes in at construction, and UID may stand anywhere in the card, so
            // the final contact is built only now. Without a UID the prefix and the zero-based
            // card position serve: prefix "book" on the third card gives "book#2". Cards that have
            // a UID count in that position too.
            auto identified = make<Contact>(uid.empty() ? identifierPrefix + "#" + std::to_string(cards.size()) : uid);
            // The fields are copied one by one, so a property newly read into the working contact
            // must be copied here as well or it is lost.
            identified->setNamePrefix(c->namePrefix());
            identified->setGivenName(c->givenName());
            identified->setMiddleName(c->middleName());
            identified->setFamilyName(c->familyName());
            identified->setNameSuffix(c->nameSuffix());
            identified->setNickname(c->nickname());
            identified->setOrganizationName(c->organizationName());
            identified->setEmailAddresses(std::move(emailAddresses));
            emailAddresses.clear();
            card.contact = identified;
            cards.push_back(std::move(card));
            if (cards.size() >= kMaxCards) {
                break;
            }
            continue;
        }
        bool quotedPrintable = std::any_of(params.begin(), params.end(), [](const std::string& p) {
            std::string u = upper(p);
            return u == "QUOTED-PRINTABLE" || u == "ENCODING=QUOTED-PRINTABLE";
        });
        // Decoding works on bytes and applies no character set; the branches below then see the
        // decoded value.
        if (quotedPrintable) {
            value = decodeQuotedPrintable(value);
        }
        auto& contact = card.contact;
        if (name == "N") {
            // The order is family, given, middle, prefix, suffix: "Doe;Jane;Q;Dr.;" sets Doe,
            // Jane, Q and "Dr.", with an empty suffix.
            auto parts = splitUnescaped(value, ';');
            contact->setFamilyName(component(parts, 0));
            contact->setGivenName(component(parts, 1));
            contact->setMiddleName(component(parts, 2));
            contact->setNamePrefix(component(parts, 3));
            contact->setNameSuffix(component(parts, 4));
            // An N with nothing but separators, such as ";;;;", counts as no name and leaves the
            // formatted name to be used.
            hasStructuredName = !(contact->familyName().empty() && contact->givenName().empty() &&
                                  contact->middleName().empty() && contact->namePrefix().empty() &&
                                  contact->nameSuffix().empty());
        } else if (name == "FN") {
            formattedName = trimmed(unescape(value));
        } else if (name == "NICKNAME") {
            // The whole value is taken as one component, so a list such as "Bob,Bobby" becomes
            // "Bob Bobby".
            contact->setNickname(component({value}, 0));
        } else if (name == "ORG") {
            // Only the first component, the organization itself, is kept: "Example Ltd;Sales"
            // gives "Example Ltd".
            contact->setOrganizationName(component(splitUnescaped(value, ';'), 0));
        } else if (name == "EMAIL") {
            std::string address = trimmed(unescape(value));
            // Some addresses are written as mailto: links; the 7 characters of that prefix are
            // removed in whatever case they come.
            if (upper(address).rfind("MAILTO:", 0) == 0) {
                address = address.substr(7);
            }
            if (!address.empty()) {
                emailAddresses.push_back({labelFor(params), address});
            }
        } else if (name == "CATEGORIES") {
            for (const auto& category : splitUnescaped(value, ',')) {
                std::string text = trimmed(unescape(category));
                // The set rejects repeats, also across several CATEGORIES lines, while the vector
                // keeps the order of first appearance. Comparison is case-sensitive.
                if (!text.empty() && categories.insert(text).second) {
                    card.categories.push_back(text);
                }
            }
        } else if (name == "UID") {
            // If a card has several UID lines, the last one counts, and an empty one falls back to
            // the generated identifier.
            uid = trimmed(unescape(value));
        }
    }
    return cards;
}

}  // namespace kit
