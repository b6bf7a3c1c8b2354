#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Common/API/Upload/VNTFileUploadBase.h"
#include "Common/API/Upload/VNTUploadPartRecord.h"
#include "foundation/Range.h"
#include "foundation/Progress.h"

class VNTFileChunkUpload;
class VNTFileUpload;

// The upload every feature starts. A file of up to 100 MiB goes up in one request; a larger
// one goes in parts of 100 MiB, each streamed from its byte range of the file (nothing is
// copied), one after another. Before each part the server is asked whether it already holds
// it; a held part is skipped only when this client's record shows it sent that part from the
// same version of the same file, so an interrupted upload resumes where it stopped and an
// edited file of the same name is sent whole again; the record is dropped once the upload
// ended well. Progress runs over the whole file.
//
// A file that changes while it is sent, and a final answer that states a size other than the
// file's, fail the upload. A cancel stops it at once, between and within parts, and it then
// always ends as cancelled.
//
// It ends with the id of the attachment in the answer to its last request, or fails: when
// every part was already on the server it sends the last part again so that the server
// answers with the assembled file, and only should the server have started over instead
// (its answer is not the whole file) does it send the parts the server then lacks. An upload
// that still has no id fails with an error of its own.
//
// Its start keeps the API-queue worker for the whole run; the checks and parts are started
// and waited for on that thread, outside any queue.
class VNTFileUploadChunked : public VNTFileUploadBase {
public:
    static constexpr std::uint64_t kChunkSize = 104857600;

    VNTFileUploadChunked() = default;
    // Checks the file at once when the client info is loaded.
    static kit::Ref<VNTFileUploadChunked> newWithFileURLFunc(URLFunc urlFunc, std::string category);

    kit::Ref<VNTApiOperationProtocol> copy() const override;
    void startSafe() override;
    // Cancels the upload, then the check or part running now: its transfer ends with the
    // HTTP client's cancellation error. Nothing more is sent.
    void cancel() override;
    // The progress of the running part, added to the bytes done before it; it goes back only
    // when the server started the file over.
    void processProgress(const kit::Ref<kit::Progress>& partProgress);

    std::string category() const;
    kit::Ref<VNTFileUploadBase> upload() const;
    std::uint64_t uploadedSize() const { return uploadedSize_.load(); }
    kit::Ref<kit::Progress> progress() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFileUploadChunked>(); }
    // For the uploads of a kind that derive from this one and are made by their own factory.
    void setCategory(std::string category);

private:
    using FileVersion = VNTUploadPartRecord::FileVersion;

    // The file being sent and what it was when the upload started.
    struct Source {
        kit::URL url;
        std::string name;
        FileVersion version;
    };

    kit::Ref<kit::Error> uploadFile(const Source& source);
    kit::Ref<VNTFileChunkUpload> makePartUpload(const Source& source, kit::Range range, std::uint64_t index,
                                                std::uint64_t count) const;
    // One pass over the parts: each is checked and sent unless the server holds it as this
    // client sent it. Answers the first failure; `allSkipped` tells whether every part was held,
    // `lastSent` becomes the last part sent.
    kit::Ref<kit::Error> sendParts(const Source& source, const std::vector<kit::Range>& parts,
                                   VNTUploadPartRecord& record, bool& allSkipped, kit::Ref<VNTFileUpload>& lastSent);
    // Starts the upload on this thread and waits for its end; then checks that the file did
    // not change meanwhile.
    kit::Ref<kit::Error> run(const kit::Ref<VNTFileUpload>& upload, const Source& source);
    // The answer to the last request of the upload is the file: its id becomes the result, once
    // a size it states is the file's. The answers to the parts before it may carry the
    // attachment still being built; they say nothing about the file.
    // The upload's answer is the whole file: an attachment marked assembled, or one of the
    // file's size.
    static bool isWholeFile(const VNTFileUpload& upload, const Source& source);
    kit::Ref<kit::Error> takeFinalAnswer(const kit::Ref<VNTFileUpload>& upload, const Source& source);
    kit::Ref<kit::Error> cancelledError() const;
    void setUpload(kit::Ref<VNTFileUploadBase> upload);

    mutable std::mutex mutex_;
    std::string category_;
    kit::Ref<VNTFileUploadBase> upload_;
    std::atomic<std::uint64_t> uploadedSize_{0};
    kit::Ref<kit::Progress> progress_ = kit::make<kit::Progress>();
};
