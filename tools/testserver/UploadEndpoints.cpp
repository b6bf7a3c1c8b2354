/*
 * Takes in upload requests, streaming each body to disk, and answers queries about parts held and
 * attachments. A body goes to one of two sinks: the assembly shared by the parts of a file, for a
 * part that arrives in its turn, or a file of its own. The store reports what became of a part as
 * an outcome, from which answerPart builds the reply; a finished file becomes an attachment
 * through storeAttachment. In upload, every path past the parameter checks records the request
 * exactly once, before the answer is written.
 */
#include "testserver/UploadEndpoints.h"

#include <httplib.h>

#include <algorithm>

#include "testserver/Answers.h"
#include "testserver/ConnectionDropper.h"
#include "testserver/TextUtilities.h"

namespace testserver {

// True with an empty position means a whole file, so callers that pass false for `required` must
// test the position before using it. With true, success guarantees a position.
bool UploadEndpoints::readPartPosition(ApiExchange& exchange, bool required, std::optional<PartPosition>& position) {
    const auto chunks = exchange.parameter("chunks");
    const auto chunk = exchange.parameter("chunk");
    if (!chunks && !chunk && !required) return true;
    if (!chunks || !chunk) {
        answerError(exchange.response, 400, "\"chunks\" and \"chunk\" must be given together");
        return false;
    }
    const auto count = parseDecimal(*chunks);
    const auto index = parseDecimal(*chunk);
    if (!count || *count < 1 || *count > kMaximumChunks) {
        answerError(exchange.response, 400, "\"chunks\" must be a whole number from 1 to " +
                                                std::to_string(kMaximumChunks));
        return false;
    }
    // Parts count from 0: with "chunks" 3, the values 0 to 2 pass and 3 is refused. Both numbers
    // are bounded by kMaximumChunks by now, so the casts to int below lose nothing.
    if (!index || *index >= *count) {
        answerError(exchange.response, 400, "\"chunk\" must be a whole number below \"chunks\"");
        return false;
    }
    position = PartPosition{static_cast<int>(*count), static_cast<int>(*index)};
    return true;
}

void UploadEndpoints::upload(ApiExchange& exchange, const std::string& category) {
    const auto filename = exchange.parameter("filename");
    std::optional<PartPosition> position;
    // Refusals read the body to its end first, because bytes left unread on a connection that
    // stays open would be taken for the start of the next request.
    if (!filename || filename->empty()) {
        exchange.body.drain();
        answerError(exchange.response, 400, "\"filename\" is missing");
        return;
    }
    if (!readPartPosition(exchange, false, position)) {
        exchange.body.drain();
        return;
    }

    UploadRecord record;
    record.user = exchange.user;
    record.category = category;
    record.filename = *filename;
    if (position) {
        record.chunks = position->chunks;
        record.chunk = position->chunk;
    }
    // Asked before the assembly is claimed: the drop path returns without finishAppend, so a claim
    // made for a part that is cut off would never be released.
    const auto dropAfter = state_.faults.takeDrop(*filename, record.chunk);
    // A part in its turn goes straight onto the file being assembled; anything else, and a part
    // that is to be cut off, into a file of its own.
    const auto assembly = position && !dropAfter
                              ? state_.uploads.claimAssembly(exchange.user, *filename, position->chunks, position->chunk)
                              : nullptr;
    // Exactly one of `assembly` and `file` is set from here on. A drop always leads to `file`,
    // which is why the drop path can use it without a check.
    auto file = assembly ? nullptr : state_.uploads.newIncomingFile();
    if (file && !file->isOpen()) {
        exchange.body.drain();
        state_.recorder.recordUpload(record);
        answerError(exchange.response, 500, "The server cannot store the upload");
        return;
    }
    IncomingFile& sink = assembly ? *assembly : *file;

    // With a drop point of 0 the body is not read at all.
    bool dropNow = dropAfter && *dropAfter == 0;
    const bool complete = !dropNow && exchange.body.stream([&](const char* data, size_t size) {
        if (dropAfter) {
            // Counts no further than the drop point: with 1000 bytes allowed and blocks of 600,
            // the record goes to 600 and then to 1000, and returning false ends the stream.
            // Nothing is written, as the file is discarded anyway.
            record.bytesReceived += std::min<uint64_t>(size, *dropAfter - record.bytesReceived);
            dropNow = record.bytesReceived >= *dropAfter;
            return !dropNow;
        }
        record.bytesReceived += size;
        return sink.write(data, size);
    });
    if (dropAfter) {
        // A body shorter than the drop point is cut once it has all arrived.
        file->discard();
        record.dropped = dropConnection(exchange.request, state_.port.load());
        state_.recorder.recordUpload(record);
        exchange.dropped = record.dropped;
        // Should the connection not be found, the upload still fails, as the fault asked.
        if (!record.dropped) answerError(exchange.response, 500, "The upload was cut off");
        return;
    }
    // finishAppend has to run whether or not the body arrived whole: it releases the claim, and
    // after a broken body it takes the assembly back to where this part began.
    if (assembly) {
        const auto outcome = state_.uploads.finishAppend(exchange.user, *filename, position->chunks,
                                                         position->chunk, assembly, complete);
        record.complete = outcome.stored;
        state_.recorder.recordUpload(record);
        answerPart(exchange, *position, outcome, complete, category, *filename);
        return;
    }
    // The file is finished only after a whole body. An empty result therefore means either a
    // broken body, answered with 400, or a failure to finish the file, answered with 500.
    const auto received = complete ? file->finish() : std::nullopt;
    if (!received) {
        file->discard();
        state_.recorder.recordUpload(record);
        answerError(exchange.response, complete ? 500 : 400,
                    complete ? "The server cannot store the upload" : "The upload did not arrive whole");
        return;
    }

    record.complete = true;
    state_.recorder.recordUpload(record);
    if (!position) {
        const auto kept = state_.uploads.keepWhole(*received);
        if (!kept) {
            answerError(exchange.response, 500, "The server cannot store the upload");
            return;
        }
        answerJson(exchange.response, 200,
                   {{"attachment", storeAttachment(exchange, *kept, category, *filename, {}).toJson()}});
        return;
    }
    // The part has a finished file of its own, which the store moves into the folder of its round.
    // This part may be the one that completes the set, in which case the call returns only after
    // the join.
    const auto outcome =
        state_.uploads.storePart(exchange.user, *filename, position->chunks, position->chunk, received->path);
    answerPart(exchange, *position, outcome, true, category, *filename);
}

void UploadEndpoints::answerPart(ApiExchange& exchange, const PartPosition& position,
                                 const UploadStore::PartOutcome& outcome, bool arrivedWhole,
                                 const std::string& category, const std::string& filename) {
    // Tested first, because a part that broke off is also not stored and would otherwise be
    // reported as a server failure with 500 instead of 400.
    if (!arrivedWhole) {
        answerError(exchange.response, 400, "The upload did not arrive whole");
        return;
    }
    if (!outcome.stored || outcome.joinFailed) {
        answerError(exchange.response, 500, "The server cannot store the upload");
        return;
    }
    // Read once, so that a change of the setting by another thread cannot mix two styles in one
    // answer.
    const auto answers = state_.partAnswers.load();
    // The attachment is stored under the id of the round, the same one that answers to earlier
    // parts gave for the attachment being built.
    if (outcome.joined) {
        auto attachment = storeAttachment(exchange, *outcome.joined, category, filename, outcome.attachmentId).toJson();
        if (answers == PartAnswers::BuildingWithoutSize) attachment.erase("size");
        answerJson(exchange.response, 200, {{"attachment", attachment}});
        return;
    }
    nlohmann::json answer = {{"chunk", position.chunk}, {"chunks", position.chunks}};
    if (answers != PartAnswers::PlaceOnly) {
        nlohmann::json building = {{"id", outcome.attachmentId}, {"filename", filename}};
        // The size so far is the sum of the parts held, wherever they lie in the file: parts 0 and
        // 2 of 5 and 7 bytes give 12.
        if (answers != PartAnswers::BuildingWithoutSize) building["size"] = outcome.heldBytes;
        if (answers == PartAnswers::BuildingNotAssembled) {
            building["assembled"] = false;
            building["available"] = false;
        }
        answer["attachment"] = building;
    }
    answerJson(exchange.response, 200, answer);
}

StoredAttachment UploadEndpoints::storeAttachment(ApiExchange& exchange, const StoredFile& file,
                                                  const std::string& category, const std::string& filename,
                                                  const std::string& id) {
    StoredAttachment attachment;
    attachment.id = id;
    attachment.owner = exchange.user;
    attachment.category = category;
    attachment.filename = filename;
    attachment.contentType = exchange.request.get_header_value("Content-Type");
    // A request without a content type gets the general type for binary data, so the attachment's
    // type is never empty. For a file sent in parts, the header of the request that completed it
    // counts.
    if (attachment.contentType.empty()) attachment.contentType = "application/octet-stream";
    attachment.size = file.size;
    attachment.sha256 = file.sha256;
    attachment.crc32 = file.crc32;
    attachment.file = file.path;
    return state_.content.addAttachment(attachment);
}

void UploadEndpoints::chunkCheck(ApiExchange& exchange) {
    const auto filename = exchange.parameter("filename");
    std::optional<PartPosition> position;
    if (!filename || filename->empty()) {
        answerError(exchange.response, 400, "\"filename\" is missing");
        return;
    }
    if (!readPartPosition(exchange, true, position)) return;
    // A part that is held gives 200 with an empty object, one that is not gives 204 without a
    // body. Neither is an error; 400 is kept for bad parameters.
    if (state_.uploads.hasPart(exchange.user, *filename, position->chunks, position->chunk)) {
        answerJson(exchange.response, 200, nlohmann::json::object());
    } else {
        exchange.response.status = 204;
    }
}

void UploadEndpoints::availableChunks(ApiExchange& exchange) {
    const auto name = exchange.parameter("name");
    if (!name || name->empty()) {
        answerError(exchange.response, 400, "\"name\" is missing");
        return;
    }
    answerJson(exchange.response, 200, state_.uploads.availableChunks(exchange.user, *name));
}

void UploadEndpoints::attachmentList(ApiExchange& exchange) {
    auto list = nlohmann::json::array();
    // Only attachments of the category "message" are listed; uploads stored under other categories
    // do not appear here.
    for (const auto& attachment : state_.content.attachments(exchange.user, "message")) {
        list.push_back(attachment.toJson());
    }
    answerJson(exchange.response, 200, {{"attachments", list}});
}

void UploadEndpoints::attachmentDelete(ApiExchange& exchange) {
    // The lookup takes the signed-in user along with the id from the path, and a failed removal
    // becomes 404.
    if (!state_.content.removeAttachment(exchange.user, exchange.arguments.at(0))) {
        answerError(exchange.response, 404, "Attachment not found");
        return;
    }
    answerJson(exchange.response, 200, nlohmann::json::object());
}

}  // namespace testserver
