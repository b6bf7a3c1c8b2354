#pragma once

#include "Common/API/Message/VNTMessageJsonSerializer.h"

// The body of a message sent from the compose window: the message body, refused when the
// composer's attachments callback, asked while the body is built, found attached files that
// are not on the server (an upload still running or failed). The message then fails with
// that error instead of going out without those files. Stateless; the refusal travels on
// the thread that builds the body.
class VNTComposedMessageJsonSerializer : public VNTMessageJsonSerializer {
public:
    std::optional<std::string> requestBodyForData(const std::any& data, kit::Ref<kit::Error>* error) const override;

    // Called by the attachments callback on the thread that builds the body.
    static void refuseBodyOnThisThread(kit::Ref<kit::Error> error);
};
