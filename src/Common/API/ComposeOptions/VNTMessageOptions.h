#pragma once

#include "Common/API/ComposeOptions/VNTComposeOptions.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsController.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsProtocol.h"

// The options of a message read live once its option panels have appeared: the four
// options from the embedded compose options panel and the level from the message options
// controller, both held weakly. Main thread only.
class VNTMessageOptions : public VNTComposeOptions, public VNTMessageOptionsProtocol {
public:
    // Reads the controller's embedded panel and the controller itself.
    static kit::Ref<VNTMessageOptions> messageOptionsWithController(
        const kit::Ref<VNTMessageOptionsController>& controller);

    kit::Ref<VNTMessageOptionsController> message() const { return message_.lock(); }
    void setMessage(const kit::Ref<VNTMessageOptionsController>& controller) { message_ = controller; }

    // Once the controller is gone, the account's default level: reading 0 would let anyone
    // download.
    std::uint64_t fileDownloadAuthorization() const override;

private:
    kit::WeakRef<VNTMessageOptionsController> message_;
};
