#include "Desktop/FileLinks/FilePromiseProvider.h"

kit::Ref<VNTFileLink> FilePromiseProvider::fileLink() const {
    const auto& info = userInfo();
    const auto entry = info.find(fileLinkKey);
    return entry == info.end() ? nullptr : std::dynamic_pointer_cast<VNTFileLink>(entry->second);
}

std::vector<std::string> FilePromiseProvider::writableTypesForPasteboard(const kit::Ref<kit::Pasteboard>& pasteboard) {
    auto types = kit::FilePromiseProvider::writableTypesForPasteboard(pasteboard);
    types.insert(types.end(), {kit::kPasteboardTypeFileURL, kit::kPasteboardTypeURL, kit::kPasteboardTypeString});
    return types;
}

std::optional<kit::PasteboardValue> FilePromiseProvider::pasteboardPropertyListForType(const std::string& type) {
    const auto link = fileLink();
    if (!link) {
        return kit::FilePromiseProvider::pasteboardPropertyListForType(type);
    }
    if (type == kit::kPasteboardTypeFileURL) {
        // Names the linked file for receivers that read file URLs; nothing is written there.
        return kit::PasteboardValue(kit::URL::fileURLWithPath(link->name()).absoluteString());
    }
    if (type == kit::kPasteboardTypeURL || type == kit::kPasteboardTypeString) {
        const auto url = link->url();
        if (!url) {
            return std::nullopt;
        }
        return kit::PasteboardValue(url->absoluteString());
    }
    return kit::FilePromiseProvider::pasteboardPropertyListForType(type);
}
