#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/Upload/VNTFileObject.h"
#include "Framework/RemoteList/VNTRemoteListItem.h"
#include "foundation/URL.h"

// A download link of one uploaded file, with its expiry day and its two settings: whether
// the owner gets a download confirmation and whether a downloader must authenticate. A link
// is either the server's (made from its JSON; `url` is the download URL) or a local
// placeholder while its file is uploaded (`url` is the local file's URL): test url's
// isFileURL() to tell them apart. Only webURL() is handed to other programs (clipboard,
// drags, the browser): a placeholder's file URL never leaves the client.
//
// Lists keep the objects the server's answers made and never change them in place: an edit
// works on a copy(), so the listed link stays as it was before the edit. Two link objects
// are equal only when they are the same object; the hash is that of the link id, which is
// what lists identify a link by.
class VNTFileLink : public VNTFileObject, public VNTRemoteListItem {
public:
    using Date = std::chrono::system_clock::time_point;
    using Links = std::vector<kit::Ref<VNTFileLink>>;

    VNTFileLink() = default;
    // From the server's object of one link (null values already removed). Text values are
    // trimmed of white space; a missing key, or a "url" or "expires_at" that does not parse,
    // leaves its property empty. Only an http or https address with a host is taken as
    // "url": anything else would hand a local file or another program's link to whoever
    // receives the link. The display size is always made from the size: the server's
    // "size_human" is not kept.
    explicit VNTFileLink(const nlohmann::json& dictionary);

    // The placeholder of a local file or folder before its upload: the file object's name,
    // size and display size, the file's URL and a fresh UUID as id.
    static kit::Ref<VNTFileLink> fileObjectWithLocalURL(const kit::URL& url);

    // A new, independent link with every property of this one.
    kit::Ref<VNTFileLink> copy() const;

    // Puts the link's web URL on the general pasteboard as plain text, on a background queue
    // (the pasteboard is cleared first); returns at once. A link without one (a placeholder)
    // leaves the pasteboard as it is.
    void copyToClipboard() const;

    // "<VNTFileLink: 0x…> filename:<name> sendDownloadConfirmation:<0|1> requireAuthentication:<0|1>"
    std::string description() const;
    std::size_t hash() const;

    std::string fileLinkId() const;
    void setFileLinkId(std::string fileLinkId);
    std::optional<kit::URL> url() const;
    void setUrl(std::optional<kit::URL> url);
    // The download address to offer outside the client: url() when it is an http or https
    // address with a host, none for a placeholder's file URL or a link without an address.
    std::optional<kit::URL> webURL() const;
    // Whether the URL is an http or https address with a host.
    static bool isWebURL(const kit::URL& url);
    std::optional<Date> expireDate() const;
    void setExpireDate(std::optional<Date> expireDate);
    bool sendDownloadConfirmation() const;
    void setSendDownloadConfirmation(bool send);
    bool requireAuthentication() const;
    void setRequireAuthentication(bool require);

    std::string remoteItemID() const override { return fileLinkId(); }
    std::string remoteItemName() const override { return name(); }
    std::uint64_t remoteItemSize() const override { return size(); }

    // Look-ups by link id in an array of links: the index of the first link with that id,
    // whether there is one, and that link.
    static std::optional<std::size_t> indexOfFileLinkWithID(const Links& links, const std::string& fileLinkId);
    static bool containsFileLinkWithID(const Links& links, const std::string& fileLinkId);
    static kit::Ref<VNTFileLink> fileLinkWithID(const Links& links, const std::string& fileLinkId);

private:
    mutable std::mutex mutex_;
    std::string fileLinkId_;
    std::optional<kit::URL> url_;
    std::optional<Date> expireDate_;
    bool sendDownloadConfirmation_ = false;
    bool requireAuthentication_ = false;
};
