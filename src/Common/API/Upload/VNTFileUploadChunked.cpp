#include "Common/API/Upload/VNTFileUploadChunked.h"

#include <algorithm>

#include "Common/API/Upload/VNTFileChunkUpload.h"
#include "Common/API/Upload/VNTFileObject.h"
#include "Common/API/Upload/VNTFileUpload.h"
#include "foundation/FileManager.h"
#include "network/NetworkError.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSFileManager+VantoraUtils.h"

namespace {

kit::Ref<kit::Error> withoutAttachmentError(const std::string& fileName) {
    return VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, fileName + " could not be uploaded",
                                                    "The server did not answer with the uploaded file.");
}

}  // namespace

kit::Ref<VNTFileUploadChunked> VNTFileUploadChunked::newWithFileURLFunc(URLFunc urlFunc, std::string category) {
    auto upload = kit::make<VNTFileUploadChunked>();
    upload->setUrlFunc(std::move(urlFunc));
    upload->setCategory(std::move(category));
    upload->validateFileIfPossible();
    return upload;
}

kit::Ref<VNTApiOperationProtocol> VNTFileUploadChunked::copy() const {
    auto made = VNTFileUploadBase::copy();
    if (auto upload = std::dynamic_pointer_cast<VNTFileUploadChunked>(made)) {
        std::scoped_lock lock(mutex_, upload->mutex_);
        upload->category_ = category_;
    }
    return made;
}

std::string VNTFileUploadChunked::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

void VNTFileUploadChunked::setCategory(std::string category) {
    std::lock_guard lock(mutex_);
    category_ = std::move(category);
}

kit::Ref<VNTFileUploadBase> VNTFileUploadChunked::upload() const {
    std::lock_guard lock(mutex_);
    return upload_;
}

void VNTFileUploadChunked::setUpload(kit::Ref<VNTFileUploadBase> upload) {
    std::lock_guard lock(mutex_);
    upload_ = std::move(upload);
}

kit::Ref<kit::Progress> VNTFileUploadChunked::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

void VNTFileUploadChunked::cancel() {
    VNTFileUploadBase::cancel();
    if (auto running = upload()) {
        running->cancel();
    }
}

void VNTFileUploadChunked::processProgress(const kit::Ref<kit::Progress>& partProgress) {
    auto whole = progress();
    auto completed = static_cast<std::int64_t>(uploadedSize_.load()) +
                     std::max<std::int64_t>(partProgress ? partProgress->completedUnitCount() : 0, 0);
    // Parts sent again after the server started over do not count twice.
    if (whole->totalUnitCount() >= 0) {
        completed = std::min(completed, whole->totalUnitCount());
    }
    whole->setCompletedUnitCount(completed);
    operationProgress(whole);
}

void VNTFileUploadChunked::startSafe() {
    setExecuting(true);
    kit::Ref<kit::Error> pending;
    std::string fileName;
    if (const auto file = urlFunc()) {
        const auto url = file();
        fileName = url.lastPathComponent();
        const auto size = VNTFileObject::fileSizeAtURL(url, &pending);
        progress()->setTotalUnitCount(static_cast<std::int64_t>(size.value_or(0)));
        if (size) {
            kit::Ref<kit::Error> folderError;
            VantoraUtils::tempDirectory(
                *kit::FileManager::defaultManager(),
                [&](const std::string& folder) { pending = uploadFile(url, *size, folder); }, &folderError);
            if (folderError) {
                pending = folderError;
            }
        }
    }
    if (!pending && result().empty()) {
        // A stop between parts after a cancel, or an answer without an attachment: the upload
        // has no file on the server to show for it.
        pending = isCancelled() ? kit::NetworkError::cancelled(urlString()) : withoutAttachmentError(fileName);
    }
    if (pending) {
        setError(pending);
    }
    end();
}

kit::Ref<kit::Error> VNTFileUploadChunked::uploadFile(const kit::URL& file, std::uint64_t size,
                                                      const std::string& folder) {
    if (size <= kChunkSize) {
        if (isCancelled()) {
            return nullptr;
        }
        return run(VNTFileUpload::newWithFileURLFunc([file] { return file; }, category()));
    }
    std::vector<Part> parts;
    if (auto failure = cutParts(file, size, folder, parts)) {
        return failure;
    }
    const auto fileName = file.lastPathComponent();
    bool allSkipped = false;
    if (auto failure = sendParts(parts, fileName, allSkipped)) {
        return failure;
    }
    if (!result().empty() || isCancelled()) {
        return nullptr;
    }
    if (allSkipped) {
        // Every part was there already: the last one again makes the server answer with the
        // assembled file.
        uploadedSize_ = size - parts.back().size;
        if (auto failure = run(makePartUpload(parts.back(), parts.size(), fileName))) {
            return failure;
        }
        if (!result().empty() || isCancelled()) {
            return nullptr;
        }
    }
    // The server took the last part as the start of a new round: send what it now lacks.
    uploadedSize_ = 0;
    return sendParts(parts, fileName, allSkipped);
}

kit::Ref<kit::Error> VNTFileUploadChunked::cutParts(const kit::URL& file, std::uint64_t size, const std::string& folder,
                                                    std::vector<Part>& parts) const {
    const auto count = (size + kChunkSize - 1) / kChunkSize;
    const auto name = file.lastPathComponent();
    auto files = kit::FileManager::defaultManager();
    for (std::uint64_t index = 0; index < count; ++index) {
        const auto offset = index * kChunkSize;
        const auto path = folder + "/" + name + "." + std::to_string(index);
        kit::Ref<kit::Error> failure;
        if (!VantoraUtils::copyItemAtPath(*files, file.path(), path, kit::Range{offset, kChunkSize}, &failure)) {
            return failure ? failure : withoutAttachmentError(name);
        }
        parts.push_back(Part{index, std::min(kChunkSize, size - offset), kit::URL::fileURLWithPath(path)});
    }
    return nullptr;
}

kit::Ref<VNTFileChunkUpload> VNTFileUploadChunked::makePartUpload(const Part& part, std::uint64_t count,
                                                                  const std::string& fileName) const {
    const auto url = part.url;
    auto upload = VNTFileChunkUpload::newWithFileURLFunc(
        [url] { return url; }, fileName, category(),
        {{"chunks", std::to_string(count)}, {"chunk", std::to_string(part.index)}});
    upload->setCheck(VNTFileUploadChunkExists::newWithChunkURL(url, fileName, part.index, count));
    return upload;
}

kit::Ref<kit::Error> VNTFileUploadChunked::sendParts(const std::vector<Part>& parts, const std::string& fileName,
                                                     bool& allSkipped) {
    allSkipped = true;
    for (const auto& part : parts) {
        if (isCancelled()) {
            return nullptr;
        }
        auto upload = makePartUpload(part, parts.size(), fileName);
        setUpload(upload);
        auto check = upload->check();
        check->start();
        check->waitUntilCompleted();
        if (check->isExists()) {
            uploadedSize_ += calcFileSize(part.url, nullptr);
            processProgress(kit::make<kit::Progress>(static_cast<std::int64_t>(part.size)));
            continue;
        }
        allSkipped = false;
        if (auto failure = run(upload)) {
            return failure;
        }
    }
    return nullptr;
}

kit::Ref<kit::Error> VNTFileUploadChunked::run(const kit::Ref<VNTFileUploadBase>& upload) {
    setUpload(upload);
    kit::WeakRef<VNTFileUploadChunked> weak = sharedAs<VNTFileUploadChunked>();
    upload->setOperationProgress([weak](const kit::Ref<kit::Progress>& partProgress) {
        if (auto self = weak.lock()) {
            self->processProgress(partProgress);
        }
    });
    upload->start();
    upload->waitUntilCompleted();
    if (auto failure = upload->error()) {
        return failure;
    }
    if (auto id = upload->result(); !id.empty()) {
        setResult(std::move(id));
    }
    uploadedSize_ += upload->fileSize();
    return nullptr;
}
