#include "foundation/UTType.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

struct TypeEntry {
    const char* identifier;
    const char* mimeType;  // nullptr: none
    std::vector<const char*> extensions;
    std::vector<const char*> parents;
};

const std::vector<TypeEntry>& typeTable() {
    static const std::vector<TypeEntry> table{
        {"public.item", nullptr, {}, {}},
        {"public.content", nullptr, {}, {}},
        {"public.data", nullptr, {}, {"public.item"}},
        {"public.url", nullptr, {}, {"public.data"}},
        {"public.file-url", nullptr, {}, {"public.url"}},
        {"public.text", nullptr, {}, {"public.data", "public.content"}},
        {"public.plain-text", "text/plain", {"txt", "text"}, {"public.text"}},
        {"public.utf8-plain-text", "text/plain", {}, {"public.plain-text"}},
        {"public.html", "text/html", {"html", "htm"}, {"public.text"}},
        {"public.xml", "application/xml", {"xml"}, {"public.text"}},
        {"public.json", "application/json", {"json"}, {"public.text"}},
        {"public.comma-separated-values-text", "text/csv", {"csv"}, {"public.text"}},
        {"public.rtf", "text/rtf", {"rtf"}, {"public.text"}},
        {"public.image", nullptr, {}, {"public.data", "public.content"}},
        {"public.jpeg", "image/jpeg", {"jpg", "jpeg", "jpe"}, {"public.image"}},
        {"public.png", "image/png", {"png"}, {"public.image"}},
        {"com.compuserve.gif", "image/gif", {"gif"}, {"public.image"}},
        {"public.tiff", "image/tiff", {"tiff", "tif"}, {"public.image"}},
        {"com.microsoft.bmp", "image/bmp", {"bmp"}, {"public.image"}},
        {"public.heic", "image/heic", {"heic"}, {"public.image"}},
        {"public.svg-image", "image/svg+xml", {"svg"}, {"public.image"}},
        {"public.audiovisual-content", nullptr, {}, {"public.data", "public.content"}},
        {"public.movie", nullptr, {}, {"public.audiovisual-content"}},
        {"public.mpeg-4", "video/mp4", {"mp4"}, {"public.movie"}},
        {"com.apple.quicktime-movie", "video/quicktime", {"mov", "qt"}, {"public.movie"}},
        {"public.avi", "video/avi", {"avi"}, {"public.movie"}},
        {"public.audio", nullptr, {}, {"public.audiovisual-content"}},
        {"public.mp3", "audio/mpeg", {"mp3"}, {"public.audio"}},
        {"public.mpeg-4-audio", "audio/mp4", {"m4a"}, {"public.audio"}},
        {"com.microsoft.waveform-audio", "audio/vnd.wave", {"wav"}, {"public.audio"}},
        {"com.adobe.pdf", "application/pdf", {"pdf"}, {"public.data", "public.content"}},
        {"public.archive", nullptr, {}, {"public.data"}},
        {"public.zip-archive", "application/zip", {"zip"}, {"public.archive"}},
        {"org.gnu.gnu-zip-archive", "application/x-gzip", {"gz", "gzip"}, {"public.archive"}},
        {"public.tar-archive", "application/x-tar", {"tar"}, {"public.archive"}},
        {"com.apple.disk-image-udif", "application/x-apple-diskimage", {"dmg"}, {"public.archive"}},
        {"com.microsoft.word.doc", "application/msword", {"doc"}, {"public.data", "public.content"}},
        {"org.openxmlformats.wordprocessingml.document",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document", {"docx"},
         {"public.zip-archive", "public.content"}},
        {"com.microsoft.excel.xls", "application/vnd.ms-excel", {"xls"}, {"public.data", "public.content"}},
        {"org.openxmlformats.spreadsheetml.sheet", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
         {"xlsx"}, {"public.zip-archive", "public.content"}},
        {"com.microsoft.powerpoint.ppt", "application/vnd.ms-powerpoint", {"ppt"}, {"public.data", "public.content"}},
        {"org.openxmlformats.presentationml.presentation",
         "application/vnd.openxmlformats-officedocument.presentationml.presentation", {"pptx"},
         {"public.zip-archive", "public.content"}},
    };
    return table;
}

std::string lowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

const TypeEntry* findEntry(std::string_view identifier) {
    for (const auto& entry : typeTable()) {
        if (entry.identifier == identifier) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<UTType> UTType::typeWithIdentifier(std::string_view identifier) {
    const TypeEntry* entry = findEntry(identifier);
    if (!entry) {
        return std::nullopt;
    }
    UTType type;
    type.identifier_ = entry->identifier;
    if (entry->mimeType) {
        type.mimeType_ = entry->mimeType;
    }
    type.extensions_.assign(entry->extensions.begin(), entry->extensions.end());
    type.parents_.assign(entry->parents.begin(), entry->parents.end());
    return type;
}

std::optional<UTType> UTType::typeWithFilenameExtension(std::string_view extension) {
    std::string wanted = lowercased(extension);
    for (const auto& entry : typeTable()) {
        for (const char* candidate : entry.extensions) {
            if (wanted == candidate) {
                return typeWithIdentifier(entry.identifier);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> UTType::preferredFilenameExtension() const {
    if (extensions_.empty()) {
        return std::nullopt;
    }
    return extensions_.front();
}

bool UTType::conformsTo(std::string_view identifier) const {
    if (identifier_ == identifier) {
        return true;
    }
    for (const auto& parent : parents_) {
        auto parentType = typeWithIdentifier(parent);
        if (parentType && parentType->conformsTo(identifier)) {
            return true;
        }
    }
    return false;
}

}  // namespace kit
