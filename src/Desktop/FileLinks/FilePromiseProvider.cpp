#include "Desktop/FileLinks/FilePromiseProvider.h"

#include "Desktop/FileLinks/VNTRemoteFileLinksOSX.h"
#include "foundation/FileManager.h"
#include "foundation/UUID.h"
#include "Utilities/NSURL+VantoraUtils.h"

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
        const auto file = writeRedirectFileForFileURLReaders(link);
        return file ? std::optional(kit::PasteboardValue(file->absoluteString())) : std::nullopt;
    }
    if (type == kit::kPasteboardTypeURL || type == kit::kPasteboardTypeString) {
        // A placeholder's local file URL is not handed out, nor any address but the web's.
        const auto url = link->webURL();
        if (!url) {
            return std::nullopt;
        }
        return kit::PasteboardValue(url->absoluteString());
    }
    return kit::FilePromiseProvider::pasteboardPropertyListForType(type);
}

std::optional<kit::URL> FilePromiseProvider::writeRedirectFileForFileURLReaders(const kit::Ref<VNTFileLink>& link) {
    // The link's name comes from the server: taken as a path it could name any local file,
    // so receivers that read file URLs get the redirect page, written by us into a folder of
    // the program's own.
    const auto list = std::dynamic_pointer_cast<VNTRemoteFileLinksOSX>(delegate());
    if (!list) {
        return std::nullopt;
    }
    const auto temporary = VantoraUtils::temporaryDirectory();
    if (!temporary) {
        return std::nullopt;
    }
    const auto folder = temporary->URLByAppendingPathComponent("drag", true)
                            .URLByAppendingPathComponent(kit::UUID().UUIDString(), true);
    if (!kit::FileManager::defaultManager()->createDirectoryAtPath(folder.path(), true, nullptr, 0700)) {
        return std::nullopt;
    }
    // Only the last component of the name: the page stays inside the folder made for it.
    const auto name = kit::URL::fileURLWithPath(VNTRemoteFileLinksOSX::redirectFileNameForFileLink(*link)).lastPathComponent();
    const auto file = folder.URLByAppendingPathComponent(name.empty() || name == ".." ? "link.html" : name);
    if (list->writeFileLink(link, file)) {
        return std::nullopt;
    }
    return file;
}
