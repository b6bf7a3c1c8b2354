/*
 * Builds and runs the POST that streams a file, or a byte range of it, to the server. setUp stores
 * the fields and installs a block that calls buildRequest, so file size, speed limit and address
 * are worked out when a request is made, not when the upload is created. taskWithRequest sends
 * that request, and successfulWithResponse takes the id, size and assembled mark from the
 * attachment in the answer. One non-recursive mutex guards the fields, so it is held only briefly
 * and not across the getters, which lock it themselves.
 */
#include "Common/API/Upload/VNTFileUpload.h"

#include <algorithm>

#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/Upload/VNTInputStream.h"
#include "Common/API/VNTAccount.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "foundation/FileInputStream.h"
#include "foundation/FileManager.h"
#include "foundation/UTType.h"
#include "Utilities/NSMutableURLRequest+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"
#include "network/NetworkError.h"

namespace {

constexpr const char* kAcceptJSON = "application/json; charset=utf-8";
constexpr const char* kOctetStream = "application/octet-stream";

}  // namespace

kit::Ref<VNTFileUpload> VNTFileUpload::newWithFileURLFunc(URLFunc urlFunc, std::string category) {
    auto fileName = urlFunc ? urlFunc().lastPathComponent() : std::string();
    return newWithFileURLFunc(std::move(urlFunc), std::move(fileName), std::move(category), {});
}

kit::Ref<VNTFileUpload> VNTFileUpload::newWithFileURLFunc(URLFunc urlFunc, std::string fileName, std::string category,
                                                          Parameters parameters) {
    auto upload = kit::make<VNTFileUpload>();
    upload->setUp(std::move(urlFunc), std::move(fileName), std::move(category), std::move(parameters));
    return upload;
}

// The fields and the URL block are in place before the request block is installed, and the file
// check comes last because it needs the file's URL.
void VNTFileUpload::setUp(URLFunc urlFunc, std::string fileName, std::string category, Parameters parameters,
                          std::optional<kit::Range> range) {
    const auto path = VantoraUtils::stringByAppendingURLPath(VNTAccount::shared()->serverPath(), "attachments");
    setUrlString(path);
    {
        std::lock_guard lock(mutex_);
        fileName_ = std::move(fileName);
        category_ = std::move(category);
        parameters_ = std::move(parameters);
        range_ = range;
    }
    setUrlFunc(std::move(urlFunc));
    installRequestBlock();
    validateFileIfPossible();
}

VNTApiSerializerTable& VNTFileUpload::serializers() {
    // One table for the class, made on first use; VNTFileChunkUpload inherits classSerializers and
    // so shares it.
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileUpload::installRequestBlock() {
    // The upload holds this block, so a strong reference to itself would form a cycle and it would
    // never be freed.
    kit::WeakRef<VNTFileUpload> weak = sharedAs<VNTFileUpload>();
    setRequestBlock([weak](const kit::Ref<kit::HTTPSessionManager>& manager,
                           kit::Ref<kit::Error>* error) -> std::optional<kit::URLRequest> {
        auto self = weak.lock();
        return self ? self->buildRequest(manager, error) : std::nullopt;
    });
}

kit::Ref<VNTApiOperationProtocol> VNTFileUpload::copy() const {
    auto made = VNTFileUploadBase::copy();
    if (auto upload = std::dynamic_pointer_cast<VNTFileUpload>(made)) {
        {
            // Locks both uploads in one step, which cannot deadlock with a copy that takes them in
            // the other order. Result size, assembled mark and digest stay behind, as they belong
            // to the requests of the original.
            std::scoped_lock lock(mutex_, upload->mutex_);
            upload->fileName_ = fileName_;
            upload->category_ = category_;
            upload->parameters_ = parameters_;
            upload->range_ = range_;
        }
        // The block must be bound to the copy; one taken from the original would build requests
        // from the original's fields and store the size and digest there.
        upload->installRequestBlock();
    }
    return made;
}

std::string VNTFileUpload::fileName() const {
    std::lock_guard lock(mutex_);
    return fileName_;
}

std::string VNTFileUpload::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

VNTFileUpload::Parameters VNTFileUpload::parameters() const {
    std::lock_guard lock(mutex_);
    return parameters_;
}

std::int64_t VNTFileUpload::uploadByterate() {
    const auto preferences = VNTPreferences::shared();
    if (!preferences->limitUploadSpeed()) {
        return 0;
    }
    // A speed below the minimum is raised to it; a requested 100 gives 102400 bytes per second.
    const auto kibibytes = std::max(preferences->requestedUploadSpeed(), VNTPreferences::minimumRequestedUploadSpeed);
    return static_cast<std::int64_t>(kibibytes * 1024);
}

std::optional<kit::URLRequest> VNTFileUpload::buildRequest(const kit::Ref<kit::HTTPSessionManager>& manager,
                                                           kit::Ref<kit::Error>* error) {
    const auto file = urlFunc();
    if (!file) {
        *error = kit::NetworkError::make(kit::kURLErrorBadURL, "");
        return std::nullopt;
    }
    // The block is asked again for each request, so a file that has moved is found at the URL it
    // gives now.
    const auto url = file();
    const auto path = url.path();
    kit::Ref<kit::Error> sizeError;
    // Run for a part as well: its length comes from the range, but a file whose size cannot be
    // read still ends the request here.
    const auto fileBytes = calcFileSize(url, &sizeError);
    if (sizeError) {
        *error = sizeError;
        return std::nullopt;
    }
    std::optional<kit::Range> range;
    {
        std::lock_guard lock(mutex_);
        range = range_;
    }
    // A part announces its whole length; should the file have become shorter, the body fails
    // rather than sending less.
    const auto size = range ? range->length : fileBytes;
    setFileSize(size);

    // The body covers exactly the announced bytes: a range at 1048576 with length 524288 is read
    // from that offset for 524288 bytes, a whole file from 0 to its size.
    auto body = std::make_shared<VNTInputStream>(std::make_shared<kit::FileInputStream>(url),
                                                 kit::Range{range ? range->location : 0, size}, uploadByterate());
    if (range) {
        // Each request gets a new digest, so the bytes of an earlier attempt do not count in the
        // next. The body and this upload share the object: the one feeds it, the other reads it in
        // sentDigest().
        auto digest = std::make_shared<VNTSha256>();
        body->setDigest(digest);
        std::lock_guard lock(mutex_);
        sentDigest_ = std::move(digest);
    }
    auto query = parameters();
    // Set after the extra parameters were copied, so the upload's own name replaces a "filename"
    // among them.
    query["filename"] = fileName();
    const auto address = VantoraUtils::stringByAppendingURLPath(VNTAccount::shared()->serverPath(),
                                                                category() + "/attachments/upload");
    const auto target = VantoraUtils::URLWithString(address, query);
    if (!target) {
        *error = kit::NetworkError::make(kit::kURLErrorBadURL, address);
        return std::nullopt;
    }
    // The builder carries the Basic authorization of the API key; no parameters, no form body.
    auto request = manager->requestSerializer()->requestWithMethod("POST", target->absoluteString(),
                                                                   nlohmann::json::object(), error);
    if (!request) {
        return std::nullopt;
    }
    VantoraUtils::setAccept(*request, kAcceptJSON);
    // The type is none only when the file is no longer there; an unknown extension already comes
    // back as the octet stream type.
    VantoraUtils::setContentType(*request, mimeTypeForFileAtPath(path).value_or(kOctetStream));
    // The same size as the body's range; a different number would leave the server waiting for
    // bytes or cut the body short.
    VantoraUtils::setContentLength(*request, size);
    request->setHTTPBodyStream(std::move(body));
    return request;
}

kit::Ref<kit::URLSessionTask> VNTFileUpload::taskWithRequest(const kit::URLRequest& request,
                                                             ProgressBlock uploadProgress, ProgressBlock,
                                                             kit::HTTPSessionManager::CompletionHandler completion) {
    return manager()->uploadTaskWithStreamedRequest(request, std::move(uploadProgress), std::move(completion));
}

// The cast gives null for other operations and for a null one, so neither holds the upload back.
bool VNTFileUpload::dependsOn(const kit::Ref<kit::Operation>& operation) {
    return std::dynamic_pointer_cast<VNTClientInfo>(operation) != nullptr;
}

std::optional<std::string> VNTFileUpload::mimeTypeForFileAtPath(const std::string& path) const {
    if (!kit::FileManager::defaultManager()->fileExistsAtPath(path)) {
        return std::nullopt;
    }
    const auto type = kit::UTType::typeWithFilenameExtension(kit::URL::fileURLWithPath(path).pathExtension());
    if (type && type->preferredMIMEType()) {
        return type->preferredMIMEType();
    }
    return kOctetStream;
}

void VNTFileUpload::successfulWithResponse(const std::any& responseObject) {
    VNTFileUploadBase::successfulWithResponse(responseObject);
    // The answer may hold another type or an empty reference; the result fields then stay as they
    // are.
    if (const auto* attachment = std::any_cast<kit::Ref<VNTAttachment>>(&responseObject); attachment && *attachment) {
        // Called before the lock is taken, so that no inherited code runs while the mutex is held.
        setResult((*attachment)->attachmentId());
        std::lock_guard lock(mutex_);
        // The attachment reads a missing size as 0: that says nothing about the file.
        if ((*attachment)->size() != 0) {
            resultSize_ = (*attachment)->size();
        }
        resultAssembled_ = (*attachment)->assembled();
    }
}

std::optional<std::uint64_t> VNTFileUpload::resultSize() const {
    std::lock_guard lock(mutex_);
    return resultSize_;
}

bool VNTFileUpload::resultAssembled() const {
    std::lock_guard lock(mutex_);
    return resultAssembled_;
}

std::string VNTFileUpload::sentDigest() const {
    std::lock_guard lock(mutex_);
    // Only buildRequest for a part sets the digest, so a whole file, or a part with no request
    // built yet, gives empty text.
    return sentDigest_ ? sentDigest_->hex() : std::string();
}
