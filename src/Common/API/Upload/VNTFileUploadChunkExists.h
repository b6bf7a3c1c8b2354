#pragma once

#include <atomic>
#include <string>

#include "Common/API/VNTApiGetOperation.h"
#include "foundation/URL.h"

// Asks the server whether it already holds one part of a file sent in parts: a GET of
// "attachments/upload" with the file's name, the part count and the part's index. An answer
// with status 200 means it does; any other answer, or a failure, that it does not.
class VNTFileUploadChunkExists : public VNTApiGetOperation {
public:
    using VNTApiGetOperation::VNTApiGetOperation;

    // The part file's URL is not read; the name is the whole file's.
    static kit::Ref<VNTFileUploadChunkExists> newWithChunkURL(const kit::URL& chunkURL, const std::string& fileName,
                                                              std::uint64_t index, std::uint64_t count);

    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    void successfulWithResponse(const std::any& responseObject) override;
    bool isExists() const { return exists_.load(); }

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFileUploadChunkExists>(); }

private:
    std::atomic<bool> exists_{false};
};
