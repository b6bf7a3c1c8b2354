#pragma once

#include "testserver/ApiExchange.h"
#include "testserver/ServerState.h"

namespace testserver {

// Uploads of whole files and of parts, the check for a part, the list of parts held, and the
// user's attachments.
class UploadEndpoints {
public:
    // The largest part count the server accepts for one file.
    static constexpr int kMaximumChunks = 100000;

    explicit UploadEndpoints(ServerState& state) : state_(state) {}

    // The body is still unread: it is streamed to disk here.
    void upload(ApiExchange& exchange, const std::string& category);
    void chunkCheck(ApiExchange& exchange);
    void availableChunks(ApiExchange& exchange);
    void attachmentList(ApiExchange& exchange);
    void attachmentDelete(ApiExchange& exchange);

private:
    struct PartPosition {
        int chunks = 0;
        int chunk = 0;
    };
    // Reads "chunks" and "chunk"; answers 400 and false when they are wrong. `position` stays
    // empty for a whole file when `required` is false.
    bool readPartPosition(ApiExchange& exchange, bool required, std::optional<PartPosition>& position);
    // Keeps the file as an attachment of the user's, under the id given or a new one.
    StoredAttachment storeAttachment(ApiExchange& exchange, const StoredFile& file, const std::string& category,
                                     const std::string& filename, const std::string& id);
    // The answer to a part: the attachment when it completed the file, else the part's place
    // and, as the server is set to answer parts, the attachment being built.
    void answerPart(ApiExchange& exchange, const PartPosition& position, const UploadStore::PartOutcome& outcome,
                    bool arrivedWhole, const std::string& category, const std::string& filename);

    ServerState& state_;
};

}  // namespace testserver
