#pragma once

#include <mutex>

#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/API/Upload/VNTFileUploadChunkExists.h"

// The upload of one part of a file sent in parts: the byte range of the file, read in place,
// together with the presence check of the same part. Its file is not checked against the
// account's limits: the whole file was.
class VNTFileChunkUpload : public VNTFileUpload {
public:
    VNTFileChunkUpload() = default;
    static kit::Ref<VNTFileChunkUpload> newWithFileURLFunc(URLFunc urlFunc, std::string fileName, std::string category,
                                                           Parameters parameters, kit::Range range);

    void validateFile() override {}

    kit::Ref<VNTFileUploadChunkExists> check() const;
    void setCheck(kit::Ref<VNTFileUploadChunkExists> check);

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFileChunkUpload>(); }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTFileUploadChunkExists> check_;
};
