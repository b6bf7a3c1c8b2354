#pragma once

#include <string>

#include "Common/API/Compose/VNTComposeController.h"
#include "Common/API/FileRequest/VNTFileRequestController.h"
#include "Desktop/Compose/VNTFileRequestUnfilledControllerOSX.h"

// The desktop's compose window in its file-request form. Send stays available; a request
// without a recipient or a subject is not sent but shows the sheet that names the missing
// fields and takes the user to them. Main thread only.
class VNTFileRequestComposeControllerOSX : public VNTComposeController {
public:
    static constexpr const char* kSceneIdentifier = "FileRequestCompose";

    // Registers the file-request compose scene in the storyboard of the bundle, with the
    // scenes it uses: the file-request options panel, embedded, and the unfilled-fields
    // sheet. The compose scene makes the file-request composer, the address book, the
    // recipient field with its tokenizer and contact picker, the subject, the text and Send
    // ("send:").
    static void registerScenes(const std::string& bundleKey, const std::string& storyboardName);

    // The file-request composer, made by the interface beside this controller.
    const kit::Ref<VNTFileRequestController>& fileRequestCompose() const { return fileRequestCompose_; }
    void setFileRequestCompose(const kit::Ref<VNTFileRequestController>& v) { fileRequestCompose_ = v; }

    // Sends a complete request; for an incomplete one presents the unfilled-fields sheet.
    void send() override;

private:
    // The sheet of this controller's storyboard, else the standard one.
    kit::Ref<VNTFileRequestUnfilledControllerOSX> makeUnfilledSheet();

    kit::Ref<VNTFileRequestController> fileRequestCompose_;
};
