/*
 * Splits a URL or relative reference into its parts, lets them be read and changed, and writes
 * them back as text. Parsing consumes the text from left to right: scheme, authority, path, query,
 * fragment, each checked against its allowed characters, and one bad part refuses the whole. Parts
 * are stored encoded; the plain getters and setters convert at the edge. An absent part and an
 * empty one are kept apart throughout, because string() writes a delimiter for an empty part but
 * not for an absent one.
 */
#include "foundation/URLComponents.h"

#include <cctype>

#include "foundation/CharacterSet.h"
#include "foundation/PercentEncoding.h"
#include "foundation/URL.h"

namespace kit {

namespace {

// What RFC 3986 admits in each part when reading a URL ('%' starts an escape).
const CharacterSet& userInfoCharacters() {
    // Adds ':' because the user and password are checked together, before they are split.
    static const CharacterSet set = CharacterSet::URLUserAllowed().adding("%:");
    return set;
}
const CharacterSet& hostCharacters() {
    static const CharacterSet set = CharacterSet::URLUserAllowed().adding("%");
    return set;
}
const CharacterSet& pathCharacters() {
    static const CharacterSet set = CharacterSet::URLPathAllowed().adding(";%");
    return set;
}
const CharacterSet& queryCharacters() {
    static const CharacterSet set = CharacterSet::URLQueryAllowed().adding("%");
    return set;
}

// The sets admit '%' as a character, so the escapes themselves need the second check by
// isWellFormed.
bool consistsOf(std::string_view text, const CharacterSet& allowed) {
    for (unsigned char c : text) {
        if (!allowed.contains(c)) {
            return false;
        }
    }
    return PercentEncoding::isWellFormed(text);
}

bool isScheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

// Checks the brackets and the characters between them, not whether they form a real address:
// "[::1]" passes, and a zone such as "[fe80::1%25en0]" is refused for its '%'.
bool isIPLiteral(std::string_view text) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return false;
    }
    for (unsigned char c : text.substr(1, text.size() - 2)) {
        if (!std::isxdigit(c) && c != ':' && c != '.') {
            return false;
        }
    }
    return true;
}

// No port and a bad port both answer none; valid tells them apart.
std::optional<int> parsePort(std::string_view text, bool& valid) {
    valid = true;
    if (text.empty()) {
        return std::nullopt;
    }
    long value = 0;
    for (unsigned char c : text) {
        // Stopping once the value is past 65535 keeps a long run of digits from overflowing.
        if (!std::isdigit(c) || value > 65535) {
            valid = false;
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // The loop tests the value before adding a digit, so "65536" gets through it and is caught
    // here.
    if (value > 65535) {
        valid = false;
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Text that can't be decoded is given back as it stands, so none always means the part is absent.
std::optional<std::string> decoded(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return PercentEncoding::decode(*text).value_or(*text);
}

std::optional<std::string> encoded(const std::optional<std::string>& text, const CharacterSet& allowed) {
    if (!text) {
        return std::nullopt;
    }
    return PercentEncoding::encode(*text, allowed);
}

}  // namespace

std::optional<URLComponents> URLComponents::componentsWithString(std::string_view string) {
    URLComponents parts;
    std::string_view rest = string;

    auto colon = rest.find(':');
    // A colon after the first '/', '?' or '#' belongs to a later part, as in "a/b:c". Without a
    // delimiter the position is npos, which is greater than that of a colon, so "localhost:80"
    // reads as scheme "localhost" and path "80".
    auto firstDelimiter = rest.find_first_of("/?#");
    if (colon != std::string_view::npos && colon < firstDelimiter && isScheme(rest.substr(0, colon))) {
        parts.scheme_ = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }

    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        // The authority runs to the next delimiter, which stays in the rest for the steps below;
        // "//h?x" has an empty path.
        auto end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);

        auto at = authority.rfind('@');
        if (at != std::string_view::npos) {
            std::string_view userInfo = authority.substr(0, at);
            authority.remove_prefix(at + 1);
            if (!consistsOf(userInfo, userInfoCharacters())) {
                return std::nullopt;
            }
            // The first ':' separates, so a password may hold more of them: "u:a:b" is user "u"
            // and password "a:b".
            auto separator = userInfo.find(':');
            parts.user_ = std::string(userInfo.substr(0, separator));
            if (separator != std::string_view::npos) {
                parts.password_ = std::string(userInfo.substr(separator + 1));
            }
        }

        std::string_view host = authority;
        std::string_view port;
        // An IP literal has colons of its own, so the port is looked for only after the closing
        // bracket: "[::1]:8080" gives host "[::1]" and port 8080.
        if (!authority.empty() && authority.front() == '[') {
            auto close = authority.find(']');
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            host = authority.substr(0, close + 1);
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':') {
                    return std::nullopt;
                }
                port = after.substr(1);
            }
            if (!isIPLiteral(host)) {
                return std::nullopt;
            }
        } else {
            auto portColon = authority.rfind(':');
            if (portColon != std::string_view::npos) {
                host = authority.substr(0, portColon);
                port = authority.substr(portColon + 1);
            }
            if (!consistsOf(host, hostCharacters())) {
                return std::nullopt;
            }
        }
        bool portValid = false;
        // A colon with nothing after it, as in "//h:", is valid and means no port; string() then
        // leaves the colon out.
        parts.port_ = parsePort(port, portValid);
        if (!portValid) {
            return std::nullopt;
        }
        parts.host_ = std::string(host);
    }

    auto pathEnd = rest.find_first_of("?#");
    std::string_view path = rest.substr(0, pathEnd);
    if (!consistsOf(path, pathCharacters())) {
        return std::nullopt;
    }
    parts.path_ = std::string(path);
    rest = pathEnd == std::string_view::npos ? std::string_view() : rest.substr(pathEnd);

    if (!rest.empty() && rest.front() == '?') {
        auto queryEnd = rest.find('#');
        // Skips the '?', hence the length of one less: for "?ab#c" the '#' is at 3 and two
        // characters are taken. A lone '?' gives an empty query, not none.
        std::string_view query = rest.substr(1, queryEnd == std::string_view::npos ? std::string_view::npos : queryEnd - 1);
        if (!consistsOf(query, queryCharacters())) {
            return std::nullopt;
        }
        parts.query_ = std::string(query);
        rest = queryEnd == std::string_view::npos ? std::string_view() : rest.substr(queryEnd);
    }
    if (!rest.empty() && rest.front() == '#') {
        std::string_view fragment = rest.substr(1);
        // A fragment is checked against the same characters as a query.
        if (!consistsOf(fragment, queryCharacters())) {
            return std::nullopt;
        }
        parts.fragment_ = std::string(fragment);
    }
    return parts;
}

URLComponents URLComponents::componentsWithURL(const kit::URL& url) {
    return url.components();
}

std::optional<std::string> URLComponents::user() const {
    return decoded(user_);
}

void URLComponents::setUser(const std::optional<std::string>& user) {
    user_ = encoded(user, CharacterSet::URLUserAllowed());
}

std::optional<std::string> URLComponents::password() const {
    return decoded(password_);
}

void URLComponents::setPassword(const std::optional<std::string>& password) {
    password_ = encoded(password, CharacterSet::URLPasswordAllowed());
}

std::optional<std::string> URLComponents::host() const {
    // The brackets are stored but not given out, and what is between them is returned without
    // decoding.
    if (host_ && isIPLiteral(*host_)) {
        return host_->substr(1, host_->size() - 2);
    }
    return decoded(host_);
}

void URLComponents::setHost(const std::optional<std::string>& host) {
    // A colon marks an IP address, which is put in brackets unencoded: "::1" is stored as "[::1]".
    // The caller passes it without brackets, as host() returns it.
    if (host && host->find(':') != std::string::npos) {
        host_ = "[" + *host + "]";
        return;
    }
    host_ = encoded(host, CharacterSet::URLHostAllowed().removing(":[]"));
}

std::string URLComponents::path() const {
    // Decoding turns "%2F" into '/', after which it looks like a separator; code that edits paths
    // by segment should use the encoded path.
    return PercentEncoding::decode(path_).value_or(path_);
}

void URLComponents::setPath(std::string_view path) {
    path_ = PercentEncoding::encode(path, CharacterSet::URLPathAllowed());
}

std::optional<std::string> URLComponents::query() const {
    return decoded(query_);
}

void URLComponents::setQuery(const std::optional<std::string>& query) {
    query_ = encoded(query, CharacterSet::URLQueryAllowed());
}

std::optional<std::string> URLComponents::fragment() const {
    return decoded(fragment_);
}

void URLComponents::setFragment(const std::optional<std::string>& fragment) {
    fragment_ = encoded(fragment, CharacterSet::URLFragmentAllowed());
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    if (!query_) {
        return std::nullopt;
    }
    std::vector<URLQueryItem> items;
    // A query that is present but empty has no items; without this the loop would answer one item
    // with an empty name.
    if (query_->empty()) {
        return items;
    }
    std::string_view rest = *query_;
    while (true) {
        auto end = rest.find('&');
        std::string_view item = rest.substr(0, end);
        auto equals = item.find('=');
        URLQueryItem parsed;
        // Splitting comes before decoding, so an escaped '&' or '=' stays inside its name or
        // value. "a=1&b&c=" gives a with "1", b with no value and c with an empty one. The
        // dereference holds because decoded answers none only when given none.
        parsed.name = *decoded(std::string(item.substr(0, equals)));
        if (equals != std::string_view::npos) {
            parsed.value = decoded(std::string(item.substr(equals + 1)));
        }
        items.push_back(std::move(parsed));
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return items;
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    if (!items) {
        query_.reset();
        return;
    }
    std::string query;
    for (const auto& item : *items) {
        // Comparing addresses finds the first item, even when a later one has equal contents.
        if (&item != &items->front()) {
            query += '&';
        }
        query += PercentEncoding::encodeQueryComponent(item.name);
        if (item.value) {
            query += '=';
            query += PercentEncoding::encodeQueryComponent(*item.value);
        }
    }
    // An empty list leaves an empty query, so the URL ends its path with '?'; only none removes
    // it.
    query_ = std::move(query);
}

std::optional<std::string> URLComponents::string() const {
    std::string text;
    if (scheme_) {
        // setScheme stores what it is given, so the scheme is checked here.
        if (!isScheme(*scheme_)) {
            return std::nullopt;
        }
        text += *scheme_ + ":";
    }
    if (hasAuthority()) {
        text += "//";
        // A password without a user is still written, as ":secret@".
        if (user_ || password_) {
            text += user_.value_or("");
            if (password_) {
                text += ":" + *password_;
            }
            text += "@";
        }
        text += host_.value_or("");
        if (port_) {
            text += ":" + std::to_string(*port_);
        }
        // Without the '/' the path would run into the authority: host "h" and path "a" would read
        // back as host "ha". The reverse case below is a path starting with "//", which would read
        // back as a host.
        if (!path_.empty() && path_.front() != '/') {
            return std::nullopt;
        }
    } else if (path_.substr(0, 2) == "//") {
        return std::nullopt;
    }
    text += path_;
    if (query_) {
        text += "?" + *query_;
    }
    if (fragment_) {
        text += "#" + *fragment_;
    }
    return text;
}

std::optional<kit::URL> URLComponents::URL() const {
    auto text = string();
    if (!text) {
        return std::nullopt;
    }
    // Parsing the text again checks parts set through the percent-encoded setters, which store
    // them unchecked. Empty text gives none.
    return kit::URL::URLWithString(*text);
}

}  // namespace kit
