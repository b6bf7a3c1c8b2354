#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appkit/Pasteboard.h"
#include "appkit/PasteboardWriting.h"
#include "foundation/Error.h"
#include "foundation/URL.h"

namespace kit {

// The types of a promised file, with the platform's identifiers: where the file will be
// and what kind of file it is.
inline constexpr const char* kPasteboardTypeFilePromiseURL = "com.apple.pasteboard.promised-file-url";
inline constexpr const char* kPasteboardTypeFilePromiseContentType = "com.apple.pasteboard.promised-file-content-type";

// How a writer wants a type written: at once, or only when a receiver asks for it.
using PasteboardWritingOptions = unsigned long;
inline constexpr PasteboardWritingOptions kPasteboardWritingPromised = 1ul << 9;

class FilePromiseProvider;

// Names and writes the file a provider promised. A provider holds its delegate weakly.
class FilePromiseProviderDelegate {
public:
    using WriteCompletion = std::function<void(const Ref<Error>& error)>;

    virtual ~FilePromiseProviderDelegate() = default;
    // The name of the promised file, without a folder.
    virtual std::string filePromiseProviderFileNameForType(const Ref<FilePromiseProvider>& provider,
                                                           const std::string& fileType) = 0;
    // Writes the file at the URL, then calls the completion (with an error when it failed).
    virtual void filePromiseProviderWritePromiseToURL(const Ref<FilePromiseProvider>& provider, const URL& url,
                                                      WriteCompletion completion) = 0;
};

// A dragged item that promises a file: it puts the promise types on the pasteboard, and a
// receiver that takes the promise asks the delegate for the file's name and then for the
// file in a folder of its choosing. The write runs on the main queue. Made on the main
// thread; lives as long as the drag holds it.
class FilePromiseProvider : public Object, public PasteboardWriting {
public:
    using UserInfo = std::map<std::string, Ref<Object>>;

    FilePromiseProvider(std::string fileType, const Ref<FilePromiseProviderDelegate>& delegate)
        : fileType_(std::move(fileType)), delegate_(delegate) {}

    const std::string& fileType() const { return fileType_; }
    Ref<FilePromiseProviderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<FilePromiseProviderDelegate>& delegate) { delegate_ = delegate; }
    // What the dragging side attaches to the promise for its delegate.
    const UserInfo& userInfo() const { return userInfo_; }
    void setUserInfo(UserInfo userInfo) { userInfo_ = std::move(userInfo); }

    // The two promise types.
    std::vector<std::string> writableTypesForPasteboard(const Ref<Pasteboard>& pasteboard) override;
    // The file type for the content type, an empty text for the promised URL (the file does
    // not exist yet); nothing for other types.
    std::optional<PasteboardValue> pasteboardPropertyListForType(const std::string& type) override;
    // Promised for the promised URL, at once for everything else.
    virtual PasteboardWritingOptions writingOptionsForType(const std::string& type, const Ref<Pasteboard>& pasteboard);

    // Plays a receiver that takes the promise (a file manager or a mail program the item was
    // dropped on): asks the delegate for the name, then, on the main queue, for the file in
    // the folder. The completion runs after the write with the file's URL and the delegate's
    // error; a name that is not one plain path component, or a provider without a delegate,
    // fails without asking for the file.
    using ReceiveCompletion = std::function<void(const std::optional<URL>& file, const Ref<Error>& error)>;
    void receivePromisedFileInFolder(const URL& folder, ReceiveCompletion completion);

private:
    std::string fileType_;
    std::weak_ptr<FilePromiseProviderDelegate> delegate_;
    UserInfo userInfo_;
};

}  // namespace kit
