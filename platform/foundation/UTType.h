#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A uniform type identifier from a table of common types, with its MIME type, its file-name
// extensions and the types it conforms to ("public.mpeg-4" conforms to "public.movie").
class UTType {
public:
    // The preferred type of an extension (letter case ignored); none when unknown.
    static std::optional<UTType> typeWithFilenameExtension(std::string_view extension);
    static std::optional<UTType> typeWithIdentifier(std::string_view identifier);

    const std::string& identifier() const { return identifier_; }
    const std::optional<std::string>& preferredMIMEType() const { return mimeType_; }
    std::optional<std::string> preferredFilenameExtension() const;
    // True for the type itself and every type above it.
    bool conformsTo(std::string_view identifier) const;

    bool operator==(const UTType& other) const { return identifier_ == other.identifier_; }

private:
    UTType() = default;

    std::string identifier_;
    std::optional<std::string> mimeType_;
    std::vector<std::string> extensions_;
    std::vector<std::string> parents_;
};

}  // namespace kit
