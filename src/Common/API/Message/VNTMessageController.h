#pragma once

#include "Common/API/Compose/VNTComposer.h"
#include "Common/API/Compose/VNTComposerProtocol.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsController.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsProtocol.h"
#include "Common/API/Message/VNTMessageComposeOperation.h"

// The composer of messages. It installs the account's default options in the compose view,
// follows the option panels as they appear so that the options are then read live from
// them, allows Send for a message with an address, a subject and either files or the private
// switch on, and turns the compose view into a send task that waits for the window's
// uploads. The attachment ids are collected when the message body is built; a file that is
// attached but not on the server then fails the send rather than being left out. Main thread.
class VNTMessageController : public VNTComposer, public VNTComposerProtocol {
public:
    // Installs the default message options and their summary words, then connects.
    void setCompose(const kit::Ref<VNTComposeControllerProtocol>& compose) override;

    // The base rule, and the message is private or has at least one file (uploading or not).
    bool canCompose() const override;
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override;
    // A send task over the view's current addresses, subject, body and the settings the
    // account may change; it depends on every upload running in either list of files.
    kit::Ref<VNTTargetCompose> composeOperation() override;

    // The options panel now on screen; the last one stays after its panel closed.
    kit::Ref<VNTMessageOptionsController> optionsController() const { return optionsController_; }
    void setOptionsController(kit::Ref<VNTMessageOptionsController> controller) {
        optionsController_ = std::move(controller);
    }
    // The options in force in the compose view, when they are a message's.
    kit::Ref<VNTMessageOptionsProtocol> messageOptions() const;

    // The settings of a send: those the account may change now, from the options.
    static VNTMessageSettings settingsWithOptions(const kit::Ref<VNTMessageOptionsProtocol>& options);

private:
    // Yields the ids of the attached files when the body is built, from any thread.
    VNTMessageAttachmentsFunc attachmentsFunc();

    kit::Ref<VNTMessageOptionsController> optionsController_;
};
