#include "Common/API/Upload/VNTFileUploadChunked.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Common/API/Upload/VNTFileChunkUpload.h"
#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/API/Upload/VNTSha256.h"
#include "foundation/FileInputStream.h"
#include "network/NetworkError.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

kit::Ref<kit::Error> withoutAttachmentError(const std::string& fileName) {
    return VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, fileName + " could not be uploaded",
                                                    "The server did not answer with the uploaded file.");
}

kit::Ref<kit::Error> changedError(const std::string& fileName) {
    return VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, fileName + " could not be uploaded",
                                                    "The file changed while it was being uploaded.");
}

kit::Ref<kit::Error> sizeMismatchError(const std::string& fileName, std::uint64_t held, std::uint64_t size) {
    return VantoraUtils::defaultDomainErrorWithCode(
        VNTLocalFailureErrorCode, fileName + " could not be uploaded",
        "The server holds " + std::to_string(held) + " bytes of a file of " + std::to_string(size) + " bytes.");
}

// The SHA-256 of the byte range of the file as it is now; none when it cannot be read whole.
std::optional<std::string> digestOfRange(const kit::URL& file, kit::Range range) {
    kit::FileInputStream in(file, range.location, range.length);
    in.open();
    VNTSha256 digest;
    std::vector<std::uint8_t> buffer(1 << 20);
    for (auto left = range.length; left > 0;) {
        const long got = in.read(buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size())));
        if (got <= 0) {
            return std::nullopt;
        }
        digest.update(buffer.data(), static_cast<std::size_t>(got));
        left -= static_cast<std::uint64_t>(got);
    }
    return digest.hex();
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
        if (auto part = std::dynamic_pointer_cast<VNTFileChunkUpload>(running)) {
            if (auto check = part->check()) {
                check->cancel();
            }
        }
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
    // Nor does the last part sent again to a file whose parts were all held: the progress
    // never goes back while the server keeps what it has.
    completed = std::max(completed, whole->completedUnitCount());
    whole->setCompletedUnitCount(completed);
    operationProgress(whole);
}

kit::Ref<kit::Error> VNTFileUploadChunked::cancelledError() const { return kit::NetworkError::cancelled(urlString()); }

void VNTFileUploadChunked::startSafe() {
    setExecuting(true);
    kit::Ref<kit::Error> pending;
    std::string fileName;
    if (const auto file = urlFunc(); file && !isCancelled()) {
        const auto url = file();
        fileName = url.lastPathComponent();
        const auto version = VNTUploadPartRecord::versionOfFile(url, &pending);
        progress()->setTotalUnitCount(static_cast<std::int64_t>(version ? version->size : 0));
        if (version) {
            pending = uploadFile(Source{url, fileName, *version});
        }
    }
    // A cancel ends the upload as cancelled, even when it came as the last part went through.
    if (!pending && isCancelled()) {
        pending = cancelledError();
    }
    if (!pending && result().empty()) {
        // An answer without an attachment: the upload has no file on the server to show for it.
        pending = withoutAttachmentError(fileName);
    }
    if (pending) {
        setError(pending);
    }
    end();
}

kit::Ref<kit::Error> VNTFileUploadChunked::uploadFile(const Source& source) {
    const auto size = source.version.size;
    if (size <= kChunkSize) {
        auto upload = VNTFileUpload::newWithFileURLFunc([url = source.url] { return url; }, category());
        if (auto failure = run(upload, source)) {
            return failure;
        }
        return takeFinalAnswer(upload, source);
    }
    std::vector<kit::Range> parts;
    for (std::uint64_t offset = 0; offset < size; offset += kChunkSize) {
        parts.push_back(kit::Range{offset, std::min(kChunkSize, size - offset)});
    }
    auto record = VNTUploadPartRecord::forFile(source.name, parts.size(), source.version);
    kit::Ref<VNTFileUpload> lastSent;
    bool allSkipped = false;
    if (auto failure = sendParts(source, parts, record, allSkipped, lastSent)) {
        return failure;
    }
    if (allSkipped || lastSent->result().empty()) {
        if (allSkipped) {
            // Every part was there already: the last one again makes the server answer with
            // the assembled file.
            uploadedSize_ = size - parts.back().length;
            const auto last = parts.size() - 1;
            auto upload = makePartUpload(source, parts.back(), last, parts.size());
            if (auto failure = run(upload, source)) {
                return failure;
            }
            record.setSentDigest(last, upload->sentDigest());
            lastSent = upload;
        }
        // Unless the last answer is the assembled file, the server may have taken that part as
        // the start of a new round: the checks find what it now lacks, and the last part sent
        // brings the assembled file. Once it is assembled a server may list no parts any more,
        // so a second round then would send the whole file again.
        if (!isWholeFile(*lastSent, source)) {
            uploadedSize_ = 0;
            progress()->setCompletedUnitCount(0);
            if (auto failure = sendParts(source, parts, record, allSkipped, lastSent)) {
                return failure;
            }
        }
    }
    if (auto failure = takeFinalAnswer(lastSent, source)) {
        return failure;
    }
    if (!result().empty()) {
        // The upload ended well: nothing is left to resume.
        record.remove();
    }
    return nullptr;
}

bool VNTFileUploadChunked::isWholeFile(const VNTFileUpload& upload, const Source& source) {
    return !upload.result().empty() && (upload.resultAssembled() || upload.resultSize() == source.version.size);
}

kit::Ref<kit::Error> VNTFileUploadChunked::takeFinalAnswer(const kit::Ref<VNTFileUpload>& upload,
                                                           const Source& source) {
    auto id = upload ? upload->result() : std::string();
    if (id.empty()) {
        return nullptr;
    }
    // A size the answer does not state is unknown, not a mismatch.
    if (const auto held = upload->resultSize(); held && *held != source.version.size) {
        return sizeMismatchError(source.name, *held, source.version.size);
    }
    setResult(std::move(id));
    return nullptr;
}

kit::Ref<VNTFileChunkUpload> VNTFileUploadChunked::makePartUpload(const Source& source, kit::Range range,
                                                                  std::uint64_t index, std::uint64_t count) const {
    auto upload = VNTFileChunkUpload::newWithFileURLFunc(
        [url = source.url] { return url; }, source.name, category(),
        {{"chunks", std::to_string(count)}, {"chunk", std::to_string(index)}}, range);
    upload->setCheck(VNTFileUploadChunkExists::newWithChunkURL(source.url, source.name, index, count));
    return upload;
}

kit::Ref<kit::Error> VNTFileUploadChunked::sendParts(const Source& source, const std::vector<kit::Range>& parts,
                                                     VNTUploadPartRecord& record, bool& allSkipped,
                                                     kit::Ref<VNTFileUpload>& lastSent) {
    allSkipped = true;
    for (std::uint64_t index = 0; index < parts.size(); ++index) {
        const auto& range = parts[index];
        auto upload = makePartUpload(source, range, index, parts.size());
        // Set before the flag is read, so that a cancel either stops the loop here or reaches
        // this part's check.
        setUpload(upload);
        if (isCancelled()) {
            return cancelledError();
        }
        auto check = upload->check();
        check->start();
        check->waitUntilCompleted();
        if (isCancelled()) {
            return cancelledError();
        }
        const auto sent = record.sentDigest(index);
        if (check->isExists() && sent && sent == digestOfRange(source.url, range)) {
            uploadedSize_ += range.length;
            processProgress(kit::make<kit::Progress>(static_cast<std::int64_t>(range.length)));
            continue;
        }
        allSkipped = false;
        if (auto failure = run(upload, source)) {
            return failure;
        }
        record.setSentDigest(index, upload->sentDigest());
        lastSent = upload;
    }
    return nullptr;
}

kit::Ref<kit::Error> VNTFileUploadChunked::run(const kit::Ref<VNTFileUpload>& upload, const Source& source) {
    setUpload(upload);
    if (isCancelled()) {
        return cancelledError();
    }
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
    if (isCancelled()) {
        return cancelledError();
    }
    if (VNTUploadPartRecord::versionOfFile(source.url, nullptr) != source.version) {
        return changedError(source.name);
    }
    uploadedSize_ += upload->fileSize();
    return nullptr;
}
