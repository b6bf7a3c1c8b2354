/*
 * Supplies the doubles that compose tests use for the view, the message options and uploads whose
 * timing the test controls. A list of TestComposeView copies its TestAttachmentUpload for a file;
 * the copy shows a placeholder, waits at the gate if there is one and then runs a chunked upload.
 * UploadedAttachment reads that upload's result later and turns the placeholder into the server's
 * attachment. The gate is shared by the test and the operations, so the test must open it before
 * it waits for the queue to finish.
 */
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/Attachment/VNTAttachmentRemoveOperation.h"
#include "Common/API/Compose/VNTComposeControllerProtocol.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsProtocol.h"
#include "Common/API/Upload/VNTFileUploadChunked.h"
#include "Framework/RemoteList/VNTRemoteList.h"
#include "Framework/RemoteList/VNTRemoteListItemSource.h"
#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Framework/VNTTargetViewController.h"

namespace vnt::testing {

// Holds uploads back until the test lets them go.
class UploadGate {
public:
    // Opening is final, since nothing closes the gate again; a test that needs another closed gate
    // makes a new one. Several uploads can wait at one gate, so all of them are woken.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Blocks the calling thread. The condition is checked under the lock, so a gate opened
    // beforehand lets the caller straight through and a spurious wake-up does not.
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_, as the test's thread writes it and the uploads' threads read it.
    bool open_ = false;
};

// The server's attachment for an upload once it has succeeded.
class UploadedAttachment : public kit::Object, public VNTRemoteListItemSource {
public:
    UploadedAttachment(kit::Ref<VNTFileUploadChunked> upload, kit::Ref<VNTAttachment> local)
        : upload_(std::move(upload)), local_(std::move(local)) {}
    kit::Ref<VNTRemoteListItem> remoteListItem() const override {
        // The result is read at the time of the call, as the upload has none when this object is
        // made. An empty id gives null, meaning that there is no attachment yet; otherwise the new
        // one takes its file details from the local placeholder and its id from the server.
        const auto id = upload_->result();
        return id.empty() ? nullptr : std::make_shared<VNTAttachment>(*local_, id);
    }

private:
    kit::Ref<VNTFileUploadChunked> upload_;
    kit::Ref<VNTAttachment> local_;
};

// A file uploaded into a message's attachments list as the compose window does it: a
// placeholder row with a local id until the server's attachment replaces it. With a gate,
// the upload waits for it before it sends anything.
class TestAttachmentUpload : public VNTRemoteListUploadOperation {
public:
    // Null means that the upload starts without waiting. The pointer is shared so that the test
    // can open the gate after the list has made its own copy of the operation.
    std::shared_ptr<UploadGate> gate;

    void setupAPI() override {
        VNTRemoteListUploadOperation::setupAPI();
        const auto url = localURL();
        if (!url) return;
        // An item set before is kept, so its row and its local id stay the same. A new placeholder
        // is made just when there is none.
        auto placeholder = std::dynamic_pointer_cast<VNTAttachment>(item());
        if (!placeholder) {
            placeholder = VNTAttachment::fileObjectWithLocalURL(*url);
            setItem(placeholder);
        }
        auto upload = VNTFileUploadChunked::newWithFileURLFunc([url] { return *url; }, "message");
        // The source has to hold the same upload object that is added below, because it takes the
        // new id from that object's result.
        setSource(kit::make<UploadedAttachment>(upload, placeholder));
        addOperation(upload, 1.0);
    }
    // The file is sent from where it is, without a prepared copy.
    kit::URL prepareFile(const kit::URL& url) override { return url; }
    // Lists run copies of the operation they were given, so the gate has to be handed on here.
    // Without this a copy would have no gate and send at once.
    void prepareCopy(const VNTTargetOperation& source) override {
        VNTRemoteListUploadOperation::prepareCopy(source);
        if (const auto* upload = dynamic_cast<const TestAttachmentUpload*>(&source)) gate = upload->gate;
    }
    void mainSafe() override {
        // The wait comes before the base class's work, so an upload at the gate counts as
        // executing but has sent nothing.
        if (gate) gate->wait();
        VNTRemoteListUploadOperation::mainSafe();
    }

protected:
    // Makes the copies come out as this class. With the base class's instance the overrides above
    // would not run.
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<TestAttachmentUpload>(); }
};

// Options as a test sets them.
class TestOptions : public kit::Object, public VNTMessageOptionsProtocol {
public:
    // The getters read these fields when called, so a test can change an option after handing the
    // object over. Nobody is told of such a change.
    std::optional<Date> expiry;
    bool expiresAfterOn = false;
    std::uint64_t downloads = 0;
    bool isPrivate = false;
    bool copyToMyself = false;
    std::uint64_t level = 3;

    std::optional<Date> expirationDate() const override { return expiry; }
    bool expiresAfterEnabled() const override { return expiresAfterOn; }
    std::uint64_t expiresAfterNumberOfDownloads() const override { return downloads; }
    bool privateMessage() const override { return isPrivate; }
    bool bccMyself() const override { return copyToMyself; }
    std::uint64_t fileDownloadAuthorization() const override { return level; }
};

// The compose view as composers see it, with plain fields and the two lists of files on one
// target queue; a file leaves a list (without being deleted on the server) once the queue ran.
class TestComposeView : public VNTTargetViewController, public VNTComposeControllerProtocol {
public:
    std::vector<std::string> to, cc, bcc;
    kit::Ref<VNTMessageTokenField> toField = kit::make<VNTMessageTokenField>();
    kit::Ref<kit::TextField> subject = kit::TextField::labelWithString("");
    kit::Ref<kit::TextView> body = kit::make<kit::TextView>();
    kit::Ref<VNTComposeOptionsProtocol> currentOptions;
    kit::Ref<VNTComposeOptionsTokenizer> tokenizer;
    // Must stay above the two lists. Their initializers call makeList(), which reads this member,
    // and members are initialized in the order of their declaration.
    kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    kit::Ref<VNTRemoteList> attachments = makeList();
    kit::Ref<VNTRemoteList> recents = makeList();
    // What applying the recent-uploads selection does; counts the calls.
    std::function<void()> onUpdateSelectedAttachments;
    int selectionUpdates = 0;

    // Each list gets operations of its own, while the queue is shared, so waiting for that one
    // queue covers both lists.
    kit::Ref<VNTRemoteList> makeList() {
        auto list = kit::make<VNTRemoteList>();
        list->setOperationQueue(queue);
        list->setUploadOperation(kit::make<TestAttachmentUpload>());
        list->setRemoveOperation(kit::make<VNTAttachmentRemoveOperation>());
        return list;
    }

    std::vector<std::string> toEmails() const override { return to; }
    std::vector<std::string> ccEmails() const override { return cc; }
    std::vector<std::string> bccEmails() const override { return bcc; }
    kit::Ref<VNTMessageTokenField> toTokenField() const override { return toField; }
    kit::Ref<kit::TextField> subjectTextField() const override { return subject; }
    kit::Ref<kit::TextView> messageTextView() const override { return body; }
    kit::Ref<VNTComposeOptionsProtocol> options() const override { return currentOptions; }
    void setOptions(kit::Ref<VNTComposeOptionsProtocol> options) override { currentOptions = std::move(options); }
    void setOptionsTokenizer(kit::Ref<VNTComposeOptionsTokenizer> made) override { tokenizer = std::move(made); }
    kit::Ref<VNTRemoteList> attachmentsRemoteList() const override { return attachments; }
    kit::Ref<VNTRemoteList> recentsRemoteList() const override { return recents; }
    void updateSelectedAttachments() override {
        // Counted before the callback runs and also when there is none, so a test can check the
        // calls without installing anything.
        ++selectionUpdates;
        if (onUpdateSelectedAttachments) onUpdateSelectedAttachments();
    }
};

}  // namespace vnt::testing
