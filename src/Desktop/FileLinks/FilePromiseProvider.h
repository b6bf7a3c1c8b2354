#pragma once

#include <optional>
#include <string>
#include <vector>

#include "appkit/FilePromiseProvider.h"
#include "Common/API/FileLink/VNTFileLink.h"

// The dragged item of one file link: a promise of the link's HTML redirect file, and the
// link itself for receivers that read a file URL, a URL or text. The link travels in the
// user info under fileLinkKey. Main thread only.
class FilePromiseProvider : public kit::FilePromiseProvider {
public:
    static constexpr const char* fileLinkKey = "fileLink";

    using kit::FilePromiseProvider::FilePromiseProvider;

    // The link in the user info; none when it holds none.
    kit::Ref<VNTFileLink> fileLink() const;

    // The promise types, then the file URL, URL and text types.
    std::vector<std::string> writableTypesForPasteboard(const kit::Ref<kit::Pasteboard>& pasteboard) override;
    // For the three added types: the file URL of the link's redirect page, written for this
    // drag into the program's own temporary folder (nothing for a link that is no web
    // address), the link's URL and its text; nothing for the URL and text of a link without
    // a URL. Every other type, and every type while the user info holds no link, answers as
    // the platform's.
    std::optional<kit::PasteboardValue> pasteboardPropertyListForType(const std::string& type) override;

private:
    std::optional<kit::URL> writeRedirectFileForFileURLReaders(const kit::Ref<VNTFileLink>& link);
};
