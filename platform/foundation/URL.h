#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/URLComponents.h"

namespace kit {

// An absolute URL, immutable and cheap to copy (it shares its parsed parts). Making one
// from text that is not a well-formed URL answers none. A relative reference is resolved
// against its base when made, so every URL knows its absolute string.
class URL {
public:
    static std::optional<URL> URLWithString(std::string_view string);
    static std::optional<URL> URLWithString(std::string_view string, const URL& base);
    // A "file" URL of a path; a relative path is taken from the current folder. A folder
    // URL ends with '/'.
    static URL fileURLWithPath(std::string_view path, bool isDirectory = false);

    const std::string& absoluteString() const;
    const URLComponents& components() const;

    const std::optional<std::string>& scheme() const { return components().scheme(); }
    // None when the URL has no host or an empty one (as "file:///tmp").
    std::optional<std::string> host() const;
    const std::optional<int>& port() const { return components().port(); }
    std::optional<std::string> user() const { return components().user(); }
    std::optional<std::string> password() const { return components().password(); }
    // The decoded path without a trailing '/' (but "/" itself); for a file URL, the file's path.
    std::string path() const;
    const std::optional<std::string>& query() const { return components().percentEncodedQuery(); }
    const std::optional<std::string>& fragment() const { return components().percentEncodedFragment(); }

    bool isFileURL() const;
    bool hasDirectoryPath() const;
    std::string lastPathComponent() const;
    // The text after the last '.' of the last path component; empty when there is none or
    // the name starts with its only dot.
    std::string pathExtension() const;

    URL URLByAppendingPathComponent(std::string_view component, bool isDirectory = false) const;
    URL URLByDeletingLastPathComponent() const;

    bool operator==(const URL& other) const { return absoluteString() == other.absoluteString(); }

private:
    struct Storage {
        std::string absoluteString;
        URLComponents components;
    };
    explicit URL(std::shared_ptr<const Storage> storage) : storage_(std::move(storage)) {}
    static URL fromComponents(const URLComponents& components);

    std::shared_ptr<const Storage> storage_;
};

}  // namespace kit

template <>
struct std::hash<kit::URL> {
    std::size_t operator()(const kit::URL& url) const noexcept { return std::hash<std::string>()(url.absoluteString()); }
};
