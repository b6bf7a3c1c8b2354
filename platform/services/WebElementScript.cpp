/*
 * Runs a small set of script forms against a page by matching their text directly, without a
 * script engine. WebElementScript::evaluate first reads the whole script into Expression records
 * through ScriptReader and readExpression, looking elements up on the way. Only when the text fits
 * to its end does a second pass read or assign properties, so an unsupported script changes
 * nothing. Failures come back as a null result with an error in the page's error domain.
 */
#include "services/WebElementScript.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

#include "services/WebElement.h"

namespace kit {

namespace {

// The caller passes four hexadecimal digits, at most 0xFFFF, so three bytes is the longest form:
// 0x20AC becomes E2 82 AC.
void appendUTF8(std::string& into, std::uint32_t code) {
    if (code < 0x80) {
        into += static_cast<char>(code);
    } else if (code < 0x800) {
        into += static_cast<char>(0xC0 | (code >> 6));
        into += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        into += static_cast<char>(0xE0 | (code >> 12));
        into += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        into += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads the script left to right; each step answers false when the text does not fit.
class ScriptReader {
public:
    explicit ScriptReader(const std::string& script) : script_(script) {}

    void skipSpace() {
        while (at_ < script_.size() && std::isspace(static_cast<unsigned char>(script_[at_]))) ++at_;
    }
    // Skips white space, then takes the text if it comes next. On a mismatch only the white space
    // is consumed, so the caller can try another form at the same place.
    bool literal(const std::string& text) {
        skipSpace();
        if (script_.compare(at_, text.size(), text) != 0) return false;
        at_ += text.size();
        return true;
    }
    bool atEnd() {
        skipSpace();
        return at_ == script_.size();
    }
    std::optional<std::string> identifier() {
        skipSpace();
        const auto start = at_;
        while (at_ < script_.size() &&
               (std::isalnum(static_cast<unsigned char>(script_[at_])) || script_[at_] == '_')) {
            ++at_;
        }
        if (start == at_) return std::nullopt;
        return script_.substr(start, at_ - start);
    }
    std::optional<size_t> index() {
        skipSpace();
        const auto start = at_;
        while (at_ < script_.size() && std::isdigit(static_cast<unsigned char>(script_[at_]))) ++at_;
        // At most 9 digits, so the number is below one billion and std::stoul cannot go out of
        // range.
        if (start == at_ || at_ - start > 9) return std::nullopt;
        return static_cast<size_t>(std::stoul(script_.substr(start, at_ - start)));
    }
    // A quoted string literal with its escapes resolved.
    std::optional<std::string> string() {
        skipSpace();
        if (at_ >= script_.size() || (script_[at_] != '"' && script_[at_] != '\'')) return std::nullopt;
        const char quote = script_[at_++];
        std::string value;
        while (at_ < script_.size()) {
            const char c = script_[at_++];
            if (c == quote) return value;
            // Applies to a raw line break; the two characters "\n" in a literal take the escape
            // branch below.
            if (c == '\n' || c == '\r') return std::nullopt;  // a literal cannot span lines
            if (c != '\\') {
                value += c;
                continue;
            }
            if (at_ >= script_.size()) return std::nullopt;
            const char escaped = script_[at_++];
            switch (escaped) {
                case 'n': value += '\n'; break;
                case 'r': value += '\r'; break;
                case 't': value += '\t'; break;
                case 'u': {
                    if (at_ + 4 > script_.size()) return std::nullopt;
                    const auto digits = script_.substr(at_, 4);
                    for (char d : digits) {
                        // Each digit is checked because std::stoul would also accept a sign,
                        // leading blanks or "0x".
                        if (!std::isxdigit(static_cast<unsigned char>(d))) return std::nullopt;
                    }
                    appendUTF8(value, static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16)));
                    at_ += 4;
                    break;
                }
                default: value += escaped; break;  // \\ \" \' and the rest stand for themselves
            }
        }
        // The script ended before the closing quote.
        return std::nullopt;
    }

private:
    const std::string& script_;
    size_t at_ = 0;
};

// The description is the same for every failure; the reason tells an unsupported script from a
// missing element.
Ref<Error> scriptError(const std::string& reason) {
    return Error::make(kWebKitErrorDomain, kWebKitErrorJavaScriptExceptionOccurred,
                       {{kLocalizedDescriptionKey, std::string("A JavaScript exception occurred")},
                        {kLocalizedFailureReasonErrorKey, reason}});
}

// One expression of a script, read with its element looked up (reading has no effects).
struct Expression {
    // Set for "document.URL" alone; the other fields then keep their defaults.
    bool documentURL = false;
    // None when the lookup found nothing. Whether that is an error is decided in evaluate, from
    // the two flags below.
    Ref<WebElement> element;
    // Read as "?.": a missing element reads as null instead of failing.
    bool optional = false;
    // Written "(element ?? {})": a missing element is a throwaway object, read as null and
    // assigned to without effect.
    bool orNothing = false;
    // Either "innerText" or "value" once readExpression has accepted the text.
    std::string property;
    // None for a read; an empty string is a real assignment that clears the property.
    std::optional<std::string> assigned;
};

// "document.URL", or a property of one element (read through "?." or from "(element ?? {})"
// when the element may be missing), assigned to when `mayAssign`; none when the text does not
// fit.
std::optional<Expression> readExpression(ScriptReader& reader, const Ref<WebDocument>& document, bool mayAssign) {
    Expression expression;
    expression.orNothing = reader.literal("(");
    if (!reader.literal("document") || !reader.literal(".")) return std::nullopt;
    const auto lookup = reader.identifier();
    if (lookup == "URL" && !expression.orNothing) {
        expression.documentURL = true;
        return expression;
    }
    if (lookup == "getElementById") {
        std::optional<std::string> id;
        if (!reader.literal("(") || !(id = reader.string()) || !reader.literal(")")) return std::nullopt;
        expression.element = document ? document->getElementById(*id) : nullptr;
    } else if (lookup == "getElementsByName") {
        std::optional<std::string> name;
        std::optional<size_t> position;
        if (!reader.literal("(") || !(name = reader.string()) || !reader.literal(")") || !reader.literal("[") ||
            !(position = reader.index()) || !reader.literal("]")) {
            return std::nullopt;
        }
        auto named = document ? document->getElementsByName(*name) : std::vector<Ref<WebElement>>();
        // A position past the last match gives a missing element, not a parse failure: [2] with
        // two matches leaves the element empty.
        expression.element = *position < named.size() ? named[*position] : nullptr;
    } else {
        return std::nullopt;
    }
    if (expression.orNothing &&
        !(reader.literal("??") && reader.literal("{") && reader.literal("}") && reader.literal(")"))) {
        return std::nullopt;
    }
    std::optional<std::string> property;
    expression.optional = !expression.orNothing && reader.literal("?.");
    if (!(expression.optional || reader.literal(".")) || !(property = reader.identifier()) ||
        (*property != "innerText" && *property != "value")) {
        return std::nullopt;
    }
    expression.property = *property;
    // When assigning is not allowed, the "=" stays unread and evaluate rejects the script at its
    // next check. A comparison such as "==" fails too, as no string literal follows the first "=".
    const bool assigning = mayAssign && !expression.optional && reader.literal("=");
    if (assigning && !(expression.assigned = reader.string())) return std::nullopt;
    return expression;
}

}  // namespace

// The error is written only on failure, and only if the caller passed a place for it; on success
// it is left as it was.
nlohmann::json WebElementScript::evaluate(const Ref<WebDocument>& document, const std::string& script,
                                          Ref<Error>* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = scriptError(reason);
        return nlohmann::json();
    };
    ScriptReader reader(script);
    const bool list = reader.literal("[");
    std::vector<Expression> expressions;
    do {
        // Assignments are accepted only outside a list, so a list has no effects on the page. The
        // loop reads at least one expression, which makes "[]" unsupported.
        auto expression = readExpression(reader, document, !list);
        if (!expression) return fail("unsupported script");
        expressions.push_back(std::move(*expression));
    } while (list && reader.literal(","));
    if (list && !reader.literal("]")) return fail("unsupported script");
    // The closing semicolon is optional, so the result is not checked; anything after it fails at
    // the next test.
    reader.literal(";");
    if (!reader.atEnd()) return fail("unsupported script");

    auto values = nlohmann::json::array();
    for (const auto& expression : expressions) {
        if (expression.documentURL) {
            // A browser's page of no address is "about:blank".
            const auto& url = document ? document->URL() : std::nullopt;
            values.push_back(url ? url->absoluteString() : std::string("about:blank"));
            continue;
        }
        const auto& element = expression.element;
        if (!element && (expression.optional || expression.orNothing)) {
            // The value of an assignment is the assigned text even when there was no element to
            // take it; a read gives null.
            values.push_back(expression.assigned ? nlohmann::json(*expression.assigned) : nlohmann::json());
            continue;
        }
        // Reached by a plain "." on a missing element. Nothing has been changed by then, since an
        // assignment is always the sole expression.
        if (!element) return fail("null is not an object");
        if (expression.assigned) {
            if (expression.property == "value") {
                element->setValue(*expression.assigned);
            } else {
                element->setInnerText(*expression.assigned);
            }
            // Returns the text as assigned, not read back: assigning "a  b" to innerText gives
            // both blanks here, while a later read gives one.
            values.push_back(*expression.assigned);
        } else {
            values.push_back(expression.property == "value" ? element->value() : element->innerText());
        }
    }
    // A list gives an array even for one entry. Otherwise the single value is taken out, and
    // front() is valid because at least one expression was read.
    return list ? values : values.front();
}

}  // namespace kit
