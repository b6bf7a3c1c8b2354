/*
 * Answers the pasteboard's questions about a promised file, then plays the receiver that collects
 * it. Taking the promise runs in two steps: the name is asked for and checked at once, and the
 * write is queued on the main queue. A refusal therefore reaches the completion before the call
 * returns, a write only later.
 */
#include "appkit/FilePromiseProvider.h"

#include <cerrno>

#include "foundation/DispatchQueue.h"
#include "foundation/POSIXError.h"

namespace kit {

std::vector<std::string> FilePromiseProvider::writableTypesForPasteboard(const Ref<Pasteboard>&) {
    return {kPasteboardTypeFilePromiseURL, kPasteboardTypeFilePromiseContentType};
}

std::optional<PasteboardValue> FilePromiseProvider::pasteboardPropertyListForType(const std::string& type) {
    if (type == kPasteboardTypeFilePromiseContentType) {
        return PasteboardValue(fileType_);
    }
    if (type == kPasteboardTypeFilePromiseURL) {
        return PasteboardValue(std::string());
    }
    return std::nullopt;
}

PasteboardWritingOptions FilePromiseProvider::writingOptionsForType(const std::string& type, const Ref<Pasteboard>&) {
    return type == kPasteboardTypeFilePromiseURL ? kPasteboardWritingPromised : 0;
}

void FilePromiseProvider::receivePromisedFileInFolder(const URL& folder, ReceiveCompletion completion) {
    // Strong references to provider and delegate travel with the queued block, so neither can go
    // before the write starts, although the provider itself holds its delegate weakly.
    auto self = sharedAs<FilePromiseProvider>();
    auto owner = delegate();
    if (!owner) {
        completion(std::nullopt, makePOSIXError(ENOENT, "receive promised file", folder.path()));
        return;
    }
    const auto name = owner->filePromiseProviderFileNameForType(self, fileType_);
    // The receiver chooses the folder: a name must not lead anywhere else.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        completion(std::nullopt, makePOSIXError(EINVAL, "receive promised file", name));
        return;
    }
    const auto file = folder.URLByAppendingPathComponent(name);
    DispatchQueue::main().async([self, owner, file, completion = std::move(completion)] {
        owner->filePromiseProviderWritePromiseToURL(self, file, [file, completion](const Ref<Error>& error) {
            // The receiver gets a URL only without an error, so a half-written file is not handed
            // on.
            completion(error ? std::nullopt : std::optional<URL>(file), error);
        });
    });
}

}  // namespace kit
