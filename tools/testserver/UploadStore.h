#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "testserver/IncomingFile.h"
#include "testserver/PartAssembly.h"
#include "testserver/StoredFile.h"

namespace testserver {

// Uploaded bytes on disk, under one root folder: whole files, and the parts of files sent in
// pieces. The parts of one file are known by owner, file name and part count. A part that
// arrives in order is written straight onto the end of the file being assembled (hashed as it
// goes), so the last part completes the file without copying or hashing it all again; a part
// that arrives early waits in a file of its own and is appended when its turn comes. After the
// file is complete the server still answers that it holds every part, so a repeated upload of
// the same file skips them; a part sent again to a complete file starts a new round. A part
// sent again while the file is incomplete replaces the one held (the assembly goes back to
// before it, and the parts written onto it after that one are needed again), so a file is
// never joined from two versions of a part. (That is the default way of joining; see
// PartAssembly for the other.)
// Thread-safe.
class UploadStore {
public:
    explicit UploadStore(std::filesystem::path root);

    // How parts are joined and listed from now on.
    void setAssembly(PartAssembly assembly) { assembly_ = assembly; }

    // A fresh file to receive a request body into.
    std::unique_ptr<IncomingFile> newIncomingFile();
    // Moves a finished whole file to the kept files.
    std::optional<StoredFile> keepWhole(StoredFile received);

    struct PartOutcome {
        bool stored = false;
        bool joinFailed = false;
        std::optional<StoredFile> joined;  // set when this part completed the file
        std::string attachmentId;          // of the file this round builds
        uint64_t heldBytes = 0;            // of the parts the round holds
    };
    // Stores a finished part file (moved, not copied).
    PartOutcome storePart(const std::string& owner, const std::string& filename, int chunks, int chunk,
                          const std::filesystem::path& partFile);

    // The file being assembled, when `chunk` is the next part it needs and no other part is
    // being written onto it; none otherwise (the part then goes to a file of its own). Every
    // assembly handed out must be given back to `finishAppend`.
    std::shared_ptr<IncomingFile> claimAssembly(const std::string& owner, const std::string& filename, int chunks,
                                                int chunk);
    // Ends the writing of a part onto a claimed assembly: kept when the part arrived whole,
    // otherwise cut back to what it held before.
    PartOutcome finishAppend(const std::string& owner, const std::string& filename, int chunks, int chunk,
                             const std::shared_ptr<IncomingFile>& assembly, bool arrivedWhole);
    bool hasPart(const std::string& owner, const std::string& filename, int chunks, int chunk) const;
    // The indexes of the parts held for the owner's most recent file of that name.
    std::vector<int> availableChunks(const std::string& owner, const std::string& filename) const;

private:
    using SetKey = std::tuple<std::string, std::string, int>;  // folded owner, file name, part count
    struct PartSet {
        std::filesystem::path folder;  // parts that arrived before their turn
        std::string attachmentId;      // of the file this round builds
        std::vector<bool> present;
        std::vector<uint64_t> partBytes;
        bool joined = false;
        uint64_t lastTouched = 0;
        std::shared_ptr<IncomingFile> assembly;  // parts 0 ..< assembled, in order
        int assembled = 0;
        bool appending = false;
        std::optional<IncomingFile::Checkpoint> beforeAppend;
        std::vector<IncomingFile::Checkpoint> partStarts;  // where each assembled part begins
    };
    // What is left to do, outside the lock, once every part is held.
    struct Join {
        std::filesystem::path folder;
        int chunks = 0;
        std::shared_ptr<IncomingFile> assembly;
        int assembled = 0;
    };

    std::filesystem::path newPath(const char* area);
    // The set's current round; a new one when the last round was joined. Called under the lock.
    PartSet& currentRound(const std::string& owner, const std::string& filename, int chunks);
    // Notes a part held and tells the outcome what the round holds. Called under the lock.
    static void holdPart(PartSet& set, int chunk, uint64_t bytes, PartOutcome& outcome);
    // Marks the set joined and hands out its join once every part is held, nothing is being
    // appended and, when joining waits for the last part, `chunk` (the part just held) is it.
    // Called under the lock.
    std::optional<Join> takeJoinIfComplete(PartSet& set, int chunks, int chunk);
    // Whether a check finds the part: held, and not yet joined when joined parts are unlisted.
    bool isListed(const PartSet& set, int chunk) const;
    // Appends the parts that waited in their own files and finishes the file.
    std::optional<StoredFile> join(Join job);
    void runJoin(std::optional<Join> job, PartOutcome& outcome);
    // After a failed join: the parts are gone, so the server holds none of them any more.
    void forgetRound(const std::filesystem::path& folder);
    // Takes the parts from `chunk` on off the assembly, so that `chunk` can be written again.
    // Called under the lock.
    static void reopenAssembly(PartSet& set, int chunk);

    const std::filesystem::path root_;
    std::atomic<PartAssembly> assembly_{PartAssembly::WhenComplete};
    mutable std::mutex mutex_;
    std::map<SetKey, PartSet> sets_;
    uint64_t touches_ = 0;
};

}  // namespace testserver
