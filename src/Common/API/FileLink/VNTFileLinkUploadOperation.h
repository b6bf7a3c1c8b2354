#pragma once

#include <mutex>

#include "Common/API/FileLink/VNTFileLinkCreate.h"
#include "Common/API/RemoteList/VNTAPIUploadOperation.h"
#include "Common/API/Upload/VNTFileUploadChunked.h"
#include "Utilities/ui/VNTViewController.h"

// Uploads one local file or folder (a folder as the zip of its contents) into the file-link
// list and makes a link for it: the file goes up in parts as an attachment of the category
// "link", then a link is created for the attachment. The row shows the upload's progress
// alone. On success the row stands for the created link, whose URL is put on the pasteboard,
// and the view controller tells the user. Every copy, the one made for a retry included,
// gets fresh requests; a retry sends the file again (parts the server holds are skipped)
// and creates the link after that.
class VNTFileLinkUploadOperation : public VNTAPIUploadOperation {
public:
    // The placeholder of the local file as item (a retry keeps the one it has), then the
    // requests.
    void setupAPI() override;
    // The chunked upload of the file that localURL names when the upload runs (the copy
    // aside by then), and the link creation from its attachment id; nothing without a file.
    void createOperations();

    // Carries the view controller over to every copy.
    void prepareCopy(const VNTTargetOperation& source) override;
    // Fresh requests instead of copies of the source's.
    void prepareCopyOperations(const VNTTargetOperation& source) override;
    // After the base's success steps: the link's URL to the pasteboard and the notice.
    void operationSuccessful() override;

    // "<name> has been uploaded successfully,\nthe link has been copied to the clipboard"
    static std::string successMessage(const std::string& fileName);

    kit::Ref<VNTFileUploadChunked> upload() const;
    kit::Ref<VNTFileLinkCreate> create() const;
    // The view controller that shows the notice; held weakly.
    kit::Ref<VNTViewController> viewController() const;
    void setViewController(const kit::Ref<VNTViewController>& controller);

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTFileLinkUploadOperation>(); }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTFileUploadChunked> upload_;
    kit::Ref<VNTFileLinkCreate> create_;
    kit::WeakRef<VNTViewController> viewController_;
};
