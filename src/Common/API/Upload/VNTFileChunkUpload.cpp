/*
 * Creates the upload of a byte range through the inherited setUp and keeps the presence check that
 * belongs to it. The check has a mutex of its own, apart from the private one that guards the base
 * class's fields.
 */
#include "Common/API/Upload/VNTFileChunkUpload.h"

kit::Ref<VNTFileChunkUpload> VNTFileChunkUpload::newWithFileURLFunc(URLFunc urlFunc, std::string fileName,
                                                                    std::string category, Parameters parameters,
                                                                    kit::Range range) {
    auto upload = kit::make<VNTFileChunkUpload>();
    upload->setUp(std::move(urlFunc), std::move(fileName), std::move(category), std::move(parameters), range);
    return upload;
}

kit::Ref<VNTFileUploadChunkExists> VNTFileChunkUpload::check() const {
    std::lock_guard lock(mutex_);
    return check_;
}

void VNTFileChunkUpload::setCheck(kit::Ref<VNTFileUploadChunkExists> check) {
    std::lock_guard lock(mutex_);
    check_ = std::move(check);
}
