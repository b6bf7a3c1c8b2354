/*
 * Turns Endpoint values into fixed names through a single switch, with "unknown" for whatever has
 * no name of its own.
 */
#include "testserver/Endpoint.h"

namespace testserver {

// The returned views refer to string literals, so they stay valid for the whole run and callers
// may keep them.
std::string_view endpointName(Endpoint endpoint) {
    // There is no default label, so compilers that check enum switches can report a new enumerator
    // without a case.
    switch (endpoint) {
        case Endpoint::Features: return "features";
        case Endpoint::Login: return "login";
        case Endpoint::Account: return "account";
        case Endpoint::Logout: return "logout";
        case Endpoint::WebSignIn: return "web-sign-in";
        case Endpoint::AttachmentList: return "attachment-list";
        case Endpoint::AttachmentDelete: return "attachment-delete";
        case Endpoint::Upload: return "upload";
        case Endpoint::ChunkCheck: return "chunk-check";
        case Endpoint::AvailableChunks: return "available-chunks";
        case Endpoint::LinkList: return "link-list";
        case Endpoint::LinkCreate: return "link-create";
        case Endpoint::LinkDelete: return "link-delete";
        case Endpoint::LinkUpdateAuthentication: return "link-update-authentication";
        case Endpoint::LinkUpdateDownloadConfirmation: return "link-update-download-confirmation";
        case Endpoint::LinkUpdateExpiresAt: return "link-update-expires-at";
        case Endpoint::MessageSend: return "message-send";
        case Endpoint::Inbox: return "inbox";
        case Endpoint::Sent: return "sent";
        case Endpoint::FileRequest: return "file-request";
        // Leaves the switch for the return below, which a number cast to Endpoint without a
        // matching enumerator reaches too.
        case Endpoint::Unknown: break;
    }
    return "unknown";
}

}  // namespace testserver
