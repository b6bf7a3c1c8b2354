#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Common/API/Upload/VNTFileUploadBase.h"
#include "foundation/Progress.h"

class VNTFileChunkUpload;

// The upload every feature starts. A file of up to 100 MiB goes up in one request; a larger
// one is cut into parts of 100 MiB (all cut before the first is sent) that go up one after
// another, each after asking the server whether it already holds it, so an interrupted
// upload resumes where it stopped. Progress runs over the whole file.
//
// It ends with the id of the attachment the server made, or fails: when every part was
// already on the server it sends the last part again so that the server answers with the
// assembled file, and should the server have started over instead, it sends the parts the
// server then lacks. An upload that still has no id fails with an error of its own.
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
    // Cancels the upload, then the part running now: its transfer ends with the HTTP
    // client's cancellation error. The next part is not started.
    void cancel() override;
    // The progress of the running part, added to the bytes done before it.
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
    struct Part {
        std::uint64_t index;
        std::uint64_t size;
        kit::URL url;
    };

    // Cuts the file into part files in the folder; a failed copy fails before anything is sent.
    kit::Ref<kit::Error> cutParts(const kit::URL& file, std::uint64_t size, const std::string& folder,
                                  std::vector<Part>& parts) const;
    kit::Ref<VNTFileChunkUpload> makePartUpload(const Part& part, std::uint64_t count, const std::string& fileName) const;
    // One pass over the parts: each is checked and sent unless the server holds it. Answers the
    // first failure; `allSkipped` tells whether the server held every part.
    kit::Ref<kit::Error> sendParts(const std::vector<Part>& parts, const std::string& fileName, bool& allSkipped);
    // Starts the upload on this thread and waits for its end.
    kit::Ref<kit::Error> run(const kit::Ref<VNTFileUploadBase>& upload);
    kit::Ref<kit::Error> uploadFile(const kit::URL& file, std::uint64_t size, const std::string& folder);
    void setUpload(kit::Ref<VNTFileUploadBase> upload);

    mutable std::mutex mutex_;
    std::string category_;
    kit::Ref<VNTFileUploadBase> upload_;
    std::atomic<std::uint64_t> uploadedSize_{0};
    kit::Ref<kit::Progress> progress_ = kit::make<kit::Progress>();
};
