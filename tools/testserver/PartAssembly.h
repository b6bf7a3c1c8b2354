#pragma once

namespace testserver {

// When the server joins the parts of a file, and whether it still lists them afterwards.
enum class PartAssembly {
    // As soon as it holds every part. The parts stay listed, so a repeated upload of the same
    // file skips them; a part sent again to the joined file starts a new round.
    WhenComplete,
    // Only when the file's last part arrives while every other part is held, so parts that came
    // out of order wait for it. Once joined, the parts are not listed any more.
    OnLastPartThenUnlisted,
};

}  // namespace testserver
