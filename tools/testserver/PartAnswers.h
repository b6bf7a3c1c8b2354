#pragma once

namespace testserver {

// How the server answers a part that does not complete its file. The part that does is always
// answered with the whole file's attachment.
enum class PartAnswers {
    // The part's place only ("chunk" and "chunks"), no attachment.
    PlaceOnly,
    // The attachment being built: its id and the bytes it holds so far as "size".
    BuildingWithSize,
    // The attachment being built without "size"; the whole file's attachment states none either.
    BuildingWithoutSize,
    // The attachment being built with "assembled" and "available" false; the whole file's has them true.
    BuildingNotAssembled,
};

}  // namespace testserver
