#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "appkit/PasteboardBackend.h"
#include "appkit/PasteboardItem.h"
#include "foundation/URL.h"

namespace kit {

// Types, with the platform's identifiers.
inline constexpr const char* kPasteboardTypeString = "public.utf8-plain-text";
inline constexpr const char* kPasteboardTypeURL = "public.url";
inline constexpr const char* kPasteboardTypeFileURL = "public.file-url";
inline constexpr const char* kPasteboardTypeHTML = "public.html";
// The list of file paths of a drag from the file manager.
inline constexpr const char* kFilenamesPboardType = "NSFilenamesPboardType";

inline constexpr const char* kPasteboardNameGeneral = "Apple CFPasteboard general";
inline constexpr const char* kPasteboardNameDrag = "Apple CFPasteboard drag";

// A named, in-memory pasteboard of items. The single-value calls work on the first item;
// writeObjects adds one item per object. Every change of the contents counts up the
// change count. A backend, when set, mirrors the contents to the system and brings in
// changes made by other programs. Safe to use from any thread.
class Pasteboard : public Object {
public:
    explicit Pasteboard(std::string name) : name_(std::move(name)) {}

    static Ref<Pasteboard> generalPasteboard();
    // The pasteboard of that name, the same object each time.
    static Ref<Pasteboard> pasteboardWithName(const std::string& name);
    static Ref<Pasteboard> pasteboardWithUniqueName();

    const std::string& name() const { return name_; }
    // None leaves the pasteboard with its own items.
    void setBackend(std::shared_ptr<PasteboardBackend> backend);
    long changeCount() const;

    // Empties the pasteboard; answers the new change count.
    long clearContents();
    // Empties the pasteboard and announces the types that the next writes will fill; writes
    // of other types are then refused until the next clear.
    long declareTypes(const std::vector<std::string>& types);
    bool setString(const std::string& text, const std::string& type);
    bool setData(const std::vector<std::uint8_t>& data, const std::string& type);
    bool setPropertyList(const std::vector<std::string>& list, const std::string& type);
    // Adds an item per object (each a pasteboard item or another writer); answers NO when
    // an object cannot be written.
    bool writeObjects(const std::vector<Ref<Object>>& objects);
    // Adds an item per URL with its URL type, its file-URL type (file URLs only) and its text.
    bool writeURLs(const std::vector<URL>& urls);

    std::optional<std::string> stringForType(const std::string& type) const;
    std::optional<std::vector<std::uint8_t>> dataForType(const std::string& type) const;
    std::optional<std::vector<std::string>> propertyListForType(const std::string& type) const;
    // The types of the first item (or the declared ones), in order.
    std::vector<std::string> types() const;
    // The first of the types that the pasteboard holds.
    std::optional<std::string> availableTypeFromArray(const std::vector<std::string>& types) const;
    std::vector<Ref<PasteboardItem>> pasteboardItems() const;
    // The URLs of all items (URL or file-URL type).
    std::vector<URL> readURLs() const;

private:
    Ref<PasteboardItem> firstItem();
    bool write(const PasteboardValue& value, const std::string& type);
    // With the mutex held: takes in what another program put on the system's pasteboard.
    void pullFromBackend() const;
    // With the mutex held: hands the items to the system's pasteboard.
    void pushToBackend() const;

    std::string name_;
    mutable std::mutex mutex_;
    // Mutable: a read first brings in the system's newer contents.
    mutable std::vector<Ref<PasteboardItem>> items_;
    mutable std::vector<std::string> declared_;
    mutable long changeCount_ = 0;
    std::shared_ptr<PasteboardBackend> backend_;
};

}  // namespace kit
