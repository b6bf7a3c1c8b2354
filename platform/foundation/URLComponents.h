#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/URLQueryItem.h"

namespace kit {

class URL;

// The parts of a URL as RFC 3986 splits them, kept percent-encoded. The plain getters decode,
// the plain setters encode what is not allowed in their part; the percent-encoded ones take
// and give the text as it stands in the URL. Nothing is resolved against a base.
class URLComponents {
public:
    URLComponents() = default;
    // None when the text is not a well-formed URL or relative reference.
    static std::optional<URLComponents> componentsWithString(std::string_view string);
    static URLComponents componentsWithURL(const kit::URL& url);

    const std::optional<std::string>& scheme() const { return scheme_; }
    void setScheme(std::optional<std::string> scheme) { scheme_ = std::move(scheme); }

    std::optional<std::string> user() const;
    void setUser(const std::optional<std::string>& user);
    const std::optional<std::string>& percentEncodedUser() const { return user_; }
    std::optional<std::string> password() const;
    void setPassword(const std::optional<std::string>& password);
    const std::optional<std::string>& percentEncodedPassword() const { return password_; }

    // The host without the brackets of an IP literal.
    std::optional<std::string> host() const;
    void setHost(const std::optional<std::string>& host);
    const std::optional<std::string>& percentEncodedHost() const { return host_; }
    const std::optional<int>& port() const { return port_; }
    void setPort(std::optional<int> port) { port_ = port; }

    std::string path() const;
    void setPath(std::string_view path);
    const std::string& percentEncodedPath() const { return path_; }
    void setPercentEncodedPath(std::string path) { path_ = std::move(path); }

    std::optional<std::string> query() const;
    void setQuery(const std::optional<std::string>& query);
    const std::optional<std::string>& percentEncodedQuery() const { return query_; }
    void setPercentEncodedQuery(std::optional<std::string> query) { query_ = std::move(query); }

    std::optional<std::string> fragment() const;
    void setFragment(const std::optional<std::string>& fragment);
    const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }
    void setPercentEncodedFragment(std::optional<std::string> fragment) { fragment_ = std::move(fragment); }

    // The query split at '&' and at the first '=' of each item, decoded, in order; none when
    // there is no query. Setting encodes each name and value for the query ('+' is kept,
    // '&' and '#' are encoded, '=' too in names); none removes the query.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);

    // The URL text of the parts, or none when they do not form one (a path that does not
    // start with '/' after a host, or a path starting with "//" without a host).
    std::optional<std::string> string() const;
    std::optional<kit::URL> URL() const;

    bool hasAuthority() const { return host_.has_value() || user_.has_value() || password_.has_value() || port_; }

private:
    std::optional<std::string> scheme_;
    std::optional<std::string> user_;
    std::optional<std::string> password_;
    std::optional<std::string> host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

}  // namespace kit
