#pragma once

#include <string_view>

namespace testserver {

// Every request the server understands, as counted and recorded for tests.
enum class Endpoint {
    Features,
    Login,
    Account,
    Logout,
    WebSignIn,
    AttachmentList,
    AttachmentDelete,
    Upload,
    ChunkCheck,
    AvailableChunks,
    LinkList,
    LinkCreate,
    LinkDelete,
    LinkUpdateAuthentication,
    LinkUpdateDownloadConfirmation,
    LinkUpdateExpiresAt,
    MessageSend,
    Inbox,
    Sent,
    FileRequest,
    Unknown,
};

// A short stable name for logs and test messages ("link-create").
std::string_view endpointName(Endpoint endpoint);

}  // namespace testserver
