#pragma once

#include "Common/API/Compose/VNTComposer.h"
#include "Common/API/Compose/VNTComposerProtocol.h"
#include "Common/API/FileRequest/VNTFileRequestCompose.h"
#include "Common/API/FileRequest/VNTFileRequestUnfilledController.h"

// The composer of file requests: the compose window asks one recipient (the first To
// address) to upload files, with a subject, a text, an expiry day and a copy to myself.
// Send stays available; the interface asks canSendFileRequest and shows the sheet of the
// missing fields when the request is not complete. Main thread.
class VNTFileRequestController : public VNTComposer, public VNTComposerProtocol {
public:
    // Installs the default file-request options and the options' summary words, then connects.
    void setCompose(const kit::Ref<VNTComposeControllerProtocol>& compose) override;

    bool canCompose() const override { return true; }
    // The To field yields an address and the subject is not empty.
    bool canSendFileRequest() const { return VNTComposer::canCompose(); }
    kit::Ref<VNTTargetCompose> composeOperation() override;
    // Once the options panel appeared, the options are read live from it.
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override;

    // Take the user to the To field or the subject field.
    void showRecipients();
    void showSubject();
    // Fills the sheet: a button for each missing field and a title that counts them.
    void prepareUnfilled(const kit::Ref<VNTFileRequestUnfilledController>& sheet);
};
