#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Common/API/Upload/VNTFileUploadBase.h"
#include "Common/API/Upload/VNTSha256.h"
#include "foundation/Range.h"

// Sends one file, or one part of a file, in a single POST whose body is the file's raw bytes
// streamed from disk (never held in memory), throttled when the user limits the upload speed.
// A part is a byte range of the file, read in place; the digest of the bytes it sent is kept.
// The URL is the server path, the category ("message" or "link") and "attachments/upload",
// with "filename" and any extra parameters in the query; the API key goes in the Basic
// authorization header only. The server answers with the attachment it made, whose id
// becomes the result.
class VNTFileUpload : public VNTFileUploadBase {
public:
    using Parameters = std::map<std::string, std::string>;

    VNTFileUpload() = default;
    // The file name is the last path component of the URL the block gives now.
    static kit::Ref<VNTFileUpload> newWithFileURLFunc(URLFunc urlFunc, std::string category);
    static kit::Ref<VNTFileUpload> newWithFileURLFunc(URLFunc urlFunc, std::string fileName, std::string category,
                                                      Parameters parameters);

    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    kit::Ref<VNTApiOperationProtocol> copy() const override;
    // A streamed-body upload task; the download progress is not used.
    kit::Ref<kit::URLSessionTask> taskWithRequest(const kit::URLRequest& request, ProgressBlock uploadProgress,
                                                  ProgressBlock downloadProgress,
                                                  kit::HTTPSessionManager::CompletionHandler completion) override;
    // Waits for a client-info request queued before it, and for nothing else.
    bool dependsOn(const kit::Ref<kit::Operation>& operation) override;
    // None when no file is there; otherwise the MIME type of the extension, or
    // "application/octet-stream".
    std::optional<std::string> mimeTypeForFileAtPath(const std::string& path) const;
    // The server's attachment: its id becomes the result, a size it states the result's size.
    void successfulWithResponse(const std::any& responseObject) override;
    // The size the server gives for the attachment it made; none before it answered and when
    // the answer states none.
    std::optional<std::uint64_t> resultSize() const;
    // The server marked the attachment it answered with as assembled.
    bool resultAssembled() const;
    // The SHA-256 (hex) of the body the last request sent, for a part; empty for a whole file.
    std::string sentDigest() const;

    std::string fileName() const;
    std::string category() const;
    Parameters parameters() const;
    // The bytes per second of the body: 0 without a limit, otherwise the requested speed in
    // KiB per second, at least 32. Read each time a request is built.
    static std::int64_t uploadByterate();

protected:
    // Makes the request for the given file name, category and extra query parameters (and
    // byte range, for a part), then checks the file when the client info is loaded.
    void setUp(URLFunc urlFunc, std::string fileName, std::string category, Parameters parameters,
               std::optional<kit::Range> range = std::nullopt);
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFileUpload>(); }

private:
    std::optional<kit::URLRequest> buildRequest(const kit::Ref<kit::HTTPSessionManager>& manager,
                                                kit::Ref<kit::Error>* error);
    // The request block, bound to this upload (a copy gets its own).
    void installRequestBlock();

    mutable std::mutex mutex_;
    std::string fileName_;
    std::string category_;
    Parameters parameters_;
    std::optional<kit::Range> range_;
    std::optional<std::uint64_t> resultSize_;
    bool resultAssembled_ = false;
    kit::Ref<VNTSha256> sentDigest_;
};
