#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "Common/API/VNTApiOperation.h"
#include "foundation/URL.h"

// Base of every upload: the block that names the file to send, the id of the attachment the
// server made of it, the number of bytes sent, and the check of the file against the limits
// of the signed-in account's client info: its type (allow- or deny-list of extensions) and
// its size. The check runs when the upload is made, if the client info is loaded then, and
// again when it starts; a refused file fails the upload before anything is sent.
class VNTFileUploadBase : public VNTApiOperation {
public:
    // Asked for the file every time it is needed; its answer is never kept, so the file may
    // be replaced between the making of the upload and its start.
    using URLFunc = std::function<kit::URL()>;

    using VNTApiOperation::VNTApiOperation;

    URLFunc urlFunc() const;
    void setUrlFunc(URLFunc urlFunc);
    // The id of the attachment the server made; empty until the upload succeeded.
    std::string result() const;
    void setResult(std::string result);
    // Bytes in the request body, known once the request is built.
    std::uint64_t fileSize() const { return fileSize_.load(); }
    void setFileSize(std::uint64_t size) { fileSize_ = size; }

    kit::Ref<VNTApiOperationProtocol> copy() const override;
    // The inherited validation (a failed dependency's error), then the file's.
    void validate() override;
    // Checks the file only when the client info is loaded; the initializers call it last.
    void validateFileIfPossible();
    // The error of the first check that refuses the file becomes the operation's error.
    virtual void validateFile();
    // The size in bytes of the file at the URL; 0 with the file system's error when unreadable.
    std::uint64_t calcFileSize(const kit::URL& url, kit::Ref<kit::Error>* error) const;

    // Whether the account may upload a file of this type; on NO the error says why.
    static bool isFileExtensionAllowedWithURL(const kit::URL& url, kit::Ref<kit::Error>* error);
    // Whether the file is larger than the account allows; on YES the error says why.
    static bool fileWithURLExceedsSizeLimit(const kit::URL& url, kit::Ref<kit::Error>* error);

private:
    mutable std::mutex mutex_;
    URLFunc urlFunc_;
    std::string result_;
    std::atomic<std::uint64_t> fileSize_{0};
};
