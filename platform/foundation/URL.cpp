/*
 * Builds immutable URLs and derives new ones from them. Text is parsed by URLComponents, and the
 * text and its parts are stored together behind a shared pointer to const, so copies share one
 * record. Edits copy the parts, change the percent-encoded path and go through fromComponents,
 * which writes the text anew. Resolving a reference instead ends by parsing the combined text
 * again.
 */
#include "foundation/URL.h"

#include <unistd.h>

#include <vector>

#include "foundation/CharacterSet.h"
#include "foundation/PercentEncoding.h"

namespace kit {

namespace {

// RFC 3986, 5.2.4: removes "." and ".." segments from a path.
std::string removeDotSegments(std::string_view path) {
    // Holds the segments kept so far; ".." drops the last one, or nothing at the root. "/a/b/../c"
    // keeps a and c and gives "/a/c".
    std::vector<std::string_view> output;
    bool absolute = !path.empty() && path.front() == '/';
    bool trailingSlash = false;
    std::string_view rest = absolute ? path.substr(1) : path;
    while (true) {
        auto end = rest.find('/');
        std::string_view segment = rest.substr(0, end);
        bool last = end == std::string_view::npos;
        if (segment == ".") {
            trailingSlash = last;
        } else if (segment == "..") {
            if (!output.empty()) {
                output.pop_back();
            }
            trailingSlash = last;
        } else {
            output.push_back(segment);
            trailingSlash = false;
        }
        if (last) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += output[i];
    }
    // A final "." or ".." names a folder: "/a/b/.." becomes "/a/", not "/a". A path that ends in
    // '/' needs no help, as its empty last segment is joined like the others.
    if (trailingSlash && !result.empty() && result.back() != '/') {
        result += '/';
    }
    return result;
}

// Replaces what follows the last '/' of the base path: "/a/b" with "c" gives "/a/c". A base with a
// host but no path counts as "/", so that the reference doesn't run into the host name.
std::string mergePaths(const URLComponents& base, std::string_view reference) {
    const std::string& basePath = base.percentEncodedPath();
    if (base.hasAuthority() && basePath.empty()) {
        return "/" + std::string(reference);
    }
    auto slash = basePath.rfind('/');
    if (slash == std::string::npos) {
        return std::string(reference);
    }
    return basePath.substr(0, slash + 1) + std::string(reference);
}

}  // namespace

std::optional<URL> URL::URLWithString(std::string_view string) {
    if (string.empty()) {
        return std::nullopt;
    }
    auto components = URLComponents::componentsWithString(string);
    if (!components) {
        return std::nullopt;
    }
    return URL(std::make_shared<const Storage>(Storage{std::string(string), std::move(*components)}));
}

// RFC 3986, 5.2.2.
std::optional<URL> URL::URLWithString(std::string_view string, const URL& base) {
    auto reference = URLComponents::componentsWithString(string);
    if (!reference) {
        return std::nullopt;
    }
    // A reference with its own scheme takes nothing from the base, and its text is kept exactly as
    // given.
    if (reference->scheme()) {
        return URLWithString(string);
    }
    const URLComponents& baseParts = base.components();
    URLComponents target = *reference;
    if (reference->hasAuthority()) {
        target.setPercentEncodedPath(removeDotSegments(reference->percentEncodedPath()));
    } else {
        // Starting from the base keeps its user, password, host and port; the reference then
        // replaces the path, query and fragment as needed.
        target = baseParts;
        target.setPercentEncodedFragment(std::nullopt);
        const std::string& path = reference->percentEncodedPath();
        if (path.empty()) {
            if (reference->percentEncodedQuery()) {
                target.setPercentEncodedQuery(reference->percentEncodedQuery());
            }
        } else {
            target.setPercentEncodedPath(
                removeDotSegments(path.front() == '/' ? std::string(path) : mergePaths(baseParts, path)));
            // With a path of its own the reference also decides the query, so the base's is
            // dropped even when the reference has none.
            target.setPercentEncodedQuery(reference->percentEncodedQuery());
        }
    }
    target.setScheme(baseParts.scheme());
    target.setPercentEncodedFragment(reference->percentEncodedFragment());
    // The parts may not form a URL: "/..//c" on "a:/b" leaves the path "//c" without a host, which
    // string() refuses.
    auto text = target.string();
    if (!text) {
        return std::nullopt;
    }
    return URLWithString(*text);
}

URL URL::fileURLWithPath(std::string_view path, bool isDirectory) {
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        std::string folder;
        if (char* cwd = ::getcwd(nullptr, 0)) {
            folder = cwd;
            ::free(cwd);
        }
        // Without a readable current folder the path is taken from "/".
        if (folder.empty() || folder.back() != '/') {
            folder += '/';
        }
        absolute = folder + absolute;
        // An empty path means the current folder itself, so it is marked as a folder.
        isDirectory = isDirectory || path.empty();
    }
    if (isDirectory && absolute.back() != '/') {
        absolute += '/';
    }
    URLComponents components;
    components.setScheme("file");
    components.setHost("");
    components.setPath(absolute);
    return fromComponents(components);
}

URL URL::fromComponents(const URLComponents& components) {
    // Parts that came from a URL (or were encoded by their setters) always form one.
    std::string text = components.string().value_or(std::string());
    return URL(std::make_shared<const Storage>(Storage{std::move(text), components}));
}

const std::string& URL::absoluteString() const {
    return storage_->absoluteString;
}

const URLComponents& URL::components() const {
    return storage_->components;
}

std::optional<std::string> URL::host() const {
    auto host = components().host();
    if (host && host->empty()) {
        return std::nullopt;
    }
    return host;
}

std::string URL::path() const {
    // Drops one trailing '/', so "/a/" and "/a" answer the same path; hasDirectoryPath tells them
    // apart.
    std::string path = components().path();
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool URL::isFileURL() const {
    // Schemes ignore case, so "FILE" counts as well.
    const auto& scheme = components().scheme();
    if (!scheme || scheme->size() != 4) {
        return false;
    }
    std::string lower;
    for (char c : *scheme) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower == "file";
}

bool URL::hasDirectoryPath() const {
    // Looks at the stored path because path() has already dropped the trailing '/'.
    const auto& path = components().percentEncodedPath();
    return !path.empty() && path.back() == '/';
}

std::string URL::lastPathComponent() const {
    std::string path = this->path();
    if (path.size() <= 1) {
        return path;
    }
    // "/a/b/" gives "b", as path() removed the last '/'. Without any '/', rfind answers npos,
    // which plus one wraps to 0 and takes the whole text.
    return path.substr(path.rfind('/') + 1);
}

std::string URL::pathExtension() const {
    std::string name = lastPathComponent();
    auto dot = name.rfind('.');
    // "a.tar.gz" gives "gz"; ".profile" and "name." give nothing.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        return {};
    }
    return name.substr(dot + 1);
}

URL URL::URLByAppendingPathComponent(std::string_view component, bool isDirectory) const {
    URLComponents parts = components();
    // Works on the encoded path, so escapes already in it stay as they are; only the new component
    // is encoded. Query and fragment are carried over.
    std::string path = parts.percentEncodedPath();
    if (path.empty() && parts.hasAuthority()) {
        path = "/";
    }
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += PercentEncoding::encode(component, CharacterSet::URLPathAllowed());
    if (isDirectory && path.back() != '/') {
        path += '/';
    }
    parts.setPercentEncodedPath(std::move(path));
    return fromComponents(parts);
}

URL URL::URLByDeletingLastPathComponent() const {
    URLComponents parts = components();
    std::string path = parts.percentEncodedPath();
    // The trailing '/' goes first, so that a folder loses its name and not just its slash: "/a/b/"
    // gives "/a/". "/a" gives "/", and "/" stays.
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    auto slash = path.rfind('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    parts.setPercentEncodedPath(std::move(path));
    return fromComponents(parts);
}

}  // namespace kit
