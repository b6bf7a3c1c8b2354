/*
 * Turns a stored file into the API's attachment object; owner, category and disk path stay out of
 * it, and the three state flags are constant.
 */
#include "testserver/StoredAttachment.h"

namespace testserver {

nlohmann::json StoredAttachment::toJson() const {
    return {
        {"id", id},
        {"filename", filename},
        {"size", size},
        {"content-type", contentType},
        {"checksum", sha256},
        {"crc32", crc32},
        {"created_at", createdAt},
        {"expires_at", expiresAt},
        {"assembled", true},
        {"available", true},
        {"processed", true},
    };
}

}  // namespace testserver
