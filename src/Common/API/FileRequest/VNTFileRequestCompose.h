#pragma once

#include <mutex>

#include "Common/API/FileRequest/VNTFileRequest.h"
#include "Common/API/VNTTargetCompose.h"

// Sending one file request as a user-level task: it runs its request, which the composer adds
// to it as its one request. Its notice names the request's subject.
class VNTFileRequestCompose : public VNTTargetCompose {
public:
    kit::Ref<VNTFileRequest> fileRequest() const;
    void setFileRequest(kit::Ref<VNTFileRequest> request);

    // "File request has been sent", with the subject as subtitle and the text as its text.
    kit::Ref<kit::UserNotification> createNotification() const override;
    // A copy follows its own copy of the request.
    void prepareCopyOperations(const VNTTargetOperation& source) override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTFileRequestCompose>(); }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTFileRequest> fileRequest_;
};
