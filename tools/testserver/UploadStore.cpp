/*
 * Keeps uploaded files on disk and joins parts into whole files. Parts are grouped in rounds, one
 * current round for each owner, file name and part count. A part in its turn is appended to the
 * round's assembly between claimAssembly and finishAppend; any other part goes through storePart
 * into a numbered file. When the set is complete, one caller takes the join out of the set under
 * mutex_ and runs it after releasing the lock, so long copies do not block other uploads. A failed
 * join forgets its round.
 */
#include "testserver/UploadStore.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "testserver/RandomToken.h"
#include "testserver/TextUtilities.h"

namespace testserver {

UploadStore::UploadStore(std::filesystem::path root) : root_(std::move(root)) {
    std::error_code ignored;
    for (const char* area : {"incoming", "files", "parts"}) std::filesystem::create_directories(root_ / area, ignored);
}

std::filesystem::path UploadStore::newPath(const char* area) { return root_ / area / randomHex(12); }

std::unique_ptr<IncomingFile> UploadStore::newIncomingFile() {
    return std::make_unique<IncomingFile>(newPath("incoming"));
}

// Both areas lie under the same root, so the file is moved by renaming and not copied. The path
// passed in is no longer valid afterwards; use the one returned.
std::optional<StoredFile> UploadStore::keepWhole(StoredFile received) {
    const auto target = newPath("files");
    std::error_code error;
    std::filesystem::rename(received.path, target, error);
    if (error) return std::nullopt;
    received.path = target;
    return received;
}

// The caller holds mutex_. A key seen for the first time has an empty folder and so starts a
// round, as does a part that arrives after the last round was joined. The part count belongs to
// the key: the same file sent in 3 and in 4 parts fills two separate sets.
UploadStore::PartSet& UploadStore::currentRound(const std::string& owner, const std::string& filename, int chunks) {
    auto& set = sets_[SetKey{foldCase(owner), filename, chunks}];
    if (set.folder.empty() || set.joined) {
        // A new round: its own folder and assembly, so a join still reading the old ones is
        // undisturbed.
        set.folder = newPath("parts");
        set.attachmentId = randomHex(12);
        set.present.assign(static_cast<size_t>(chunks), false);
        set.partBytes.assign(static_cast<size_t>(chunks), 0);
        set.joined = false;
        set.assembly.reset();
        set.assembled = 0;
        set.appending = false;
        set.beforeAppend.reset();
        set.partStarts.clear();
    }
    // A running count, not a clock, so two touches never tie; availableChunks picks the set with
    // the highest one.
    set.lastTouched = ++touches_;
    return set;
}

void UploadStore::holdPart(PartSet& set, int chunk, uint64_t bytes, PartOutcome& outcome) {
    outcome.stored = true;
    set.present[static_cast<size_t>(chunk)] = true;
    set.partBytes[static_cast<size_t>(chunk)] = bytes;
    outcome.attachmentId = set.attachmentId;
    // Summed anew each time, so a part sent again replaces its old size: parts of 5 and 7 bytes,
    // the second sent again with 9, give 14. The outcome must come in fresh.
    for (size_t part = 0; part < set.present.size(); ++part) {
        if (set.present[part]) outcome.heldBytes += set.partBytes[part];
    }
}

// The caller holds mutex_. No join starts while a part is being appended, since that request is
// still writing to the assembly; its finishAppend asks again.
std::optional<UploadStore::Join> UploadStore::takeJoinIfComplete(PartSet& set, int chunks, int chunk) {
    if (set.appending || set.joined ||
        !std::all_of(set.present.begin(), set.present.end(), [](bool present) { return present; })) {
        return std::nullopt;
    }
    // In this mode only the arrival of the last part starts the join. With 3 parts arriving as 2,
    // 0, 1 the set is full but waits until part 2 is sent again.
    if (assembly_ == PartAssembly::OnLastPartThenUnlisted && chunk != chunks - 1) {
        return std::nullopt;
    }
    // Marking the set and moving the assembly out under the lock ensures that a single caller gets
    // the join and that later parts open a new round.
    set.joined = true;
    return Join{set.folder, chunks, std::move(set.assembly), set.assembled};
}

// Must be called without mutex_, which forgetRound locks itself. The folder is copied first
// because the job is moved into join.
void UploadStore::runJoin(std::optional<Join> job, PartOutcome& outcome) {
    if (!job) return;
    const auto folder = job->folder;
    outcome.joined = join(std::move(*job));
    outcome.joinFailed = !outcome.joined;
    if (outcome.joinFailed) forgetRound(folder);
}

UploadStore::PartOutcome UploadStore::storePart(const std::string& owner, const std::string& filename, int chunks,
                                                int chunk, const std::filesystem::path& partFile) {
    PartOutcome outcome;
    std::optional<Join> job;
    {
        std::lock_guard lock(mutex_);
        auto& set = currentRound(owner, filename, chunks);
        std::error_code error;
        const auto bytes = std::filesystem::file_size(partFile, error);
        std::filesystem::create_directories(set.folder, error);
        // The number of the part is its file name, which is how join finds it. A part sent again
        // replaces the earlier file.
        std::filesystem::rename(partFile, set.folder / std::to_string(chunk), error);
        if (error) return outcome;
        holdPart(set, chunk, bytes, outcome);
        job = takeJoinIfComplete(set, chunks, chunk);
    }
    runJoin(std::move(job), outcome);
    return outcome;
}

// Hands out the assembly when this part comes next; null tells the caller to use a file of its
// own. After a claim the caller writes without the lock, protected by `appending`, and must call
// finishAppend.
std::shared_ptr<IncomingFile> UploadStore::claimAssembly(const std::string& owner, const std::string& filename,
                                                         int chunks, int chunk) {
    std::lock_guard lock(mutex_);
    auto& set = currentRound(owner, filename, chunks);
    if (set.appending) return nullptr;
    if (chunk < set.assembled) reopenAssembly(set, chunk);
    // Also true when reopenAssembly could not go back to this part and fell back to 0: part 2 then
    // no longer comes next.
    if (chunk != set.assembled) return nullptr;
    if (!set.assembly) {
        set.assembly = newIncomingFile();
        if (!set.assembly->isOpen()) {
            set.assembly.reset();
            return nullptr;
        }
    }
    set.appending = true;
    // Serves two ends in finishAppend: the point to return to after a broken body, and the start
    // from which the part's size is measured.
    set.beforeAppend = set.assembly->checkpoint();
    return set.assembly;
}

UploadStore::PartOutcome UploadStore::finishAppend(const std::string& owner, const std::string& filename, int chunks,
                                                   int chunk, const std::shared_ptr<IncomingFile>& assembly,
                                                   bool arrivedWhole) {
    PartOutcome outcome;
    std::optional<Join> job;
    {
        std::lock_guard lock(mutex_);
        const auto it = sets_.find(SetKey{foldCase(owner), filename, chunks});
        // Only the set that still owns this assembly is changed; for any other the outcome stays
        // "not stored".
        if (it == sets_.end() || it->second.assembly != assembly) return outcome;
        auto& set = it->second;
        set.appending = false;
        if (arrivedWhole) {
            // Keeps one start for each appended part, so partStarts has `assembled` entries and
            // entry n is where part n begins.
            set.partStarts.push_back(*set.beforeAppend);
            set.assembled = chunk + 1;
            holdPart(set, chunk, assembly->checkpoint().size - set.beforeAppend->size, outcome);
            // The same part may also wait in a file of its own from an earlier, early arrival.
            std::error_code ignored;
            std::filesystem::remove(set.folder / std::to_string(chunk), ignored);
        } else if (!assembly->rollback(*set.beforeAppend)) {
            // The assembly cannot be trusted any more: start the parts it held again.
            reopenAssembly(set, 0);
        }
        set.beforeAppend.reset();
        // Parts stored by other requests during the append could not start the join, so
        // completeness is checked again now.
        job = takeJoinIfComplete(set, chunks, chunk);
    }
    runJoin(std::move(job), outcome);
    return outcome;
}

// Cuts the assembly back to the start of a part, for that part to be written again. With 4 parts
// assembled and part 2 given, parts 2 and 3 stop being held and `assembled` becomes 2. Parts
// waiting in files of their own beyond the assembly stay held. The caller holds mutex_.
void UploadStore::reopenAssembly(PartSet& set, int chunk) {
    const auto held = set.assembled;
    if (chunk > 0 && !set.assembly->rollback(set.partStarts[static_cast<size_t>(chunk)])) chunk = 0;
    // From the first part on, the assembly is made anew.
    if (chunk == 0) set.assembly.reset();
    for (int part = chunk; part < held; ++part) set.present[static_cast<size_t>(part)] = false;
    set.assembled = chunk;
    set.partStarts.resize(static_cast<size_t>(chunk));
}

std::optional<StoredFile> UploadStore::join(Join job) {
    auto whole = job.assembly ? std::move(job.assembly) : newIncomingFile();
    std::vector<char> buffer(1 << 20);
    // The assembly already contains the parts before `assembled`, so only the rest is copied: with
    // 3 of 5 assembled, files 3 and 4.
    for (int chunk = job.assembled; chunk < job.chunks; ++chunk) {
        std::ifstream part(job.folder / std::to_string(chunk), std::ios::binary);
        if (!part) return std::nullopt;
        while (part) {
            part.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read of a part is usually short and sets the stream's fail state, yet its
            // bytes count, so gcount decides what is written.
            if (part.gcount() > 0 && !whole->write(buffer.data(), static_cast<size_t>(part.gcount()))) {
                return std::nullopt;
            }
        }
        // The loop also ends on a read error; only the end of the file shows that the part was
        // copied whole.
        if (!part.eof()) return std::nullopt;
    }
    auto finished = whole->finish();
    std::error_code ignored;
    std::filesystem::remove_all(job.folder, ignored);
    if (!finished) return std::nullopt;
    return keepWhole(*finished);
}

void UploadStore::forgetRound(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    for (auto& [key, set] : sets_) {
        // Matched by folder, not by key: a new round may have begun under the same key during the
        // join, and it has another folder and must stay. Clearing the folder makes the next part
        // start afresh.
        if (set.folder == folder) {
            set.present.assign(set.present.size(), false);
            set.joined = false;
            set.folder.clear();
            set.assembly.reset();
            set.assembled = 0;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A joined set stays listed until a new round replaces it, except in the mode that hides it. The
// caller holds mutex_.
bool UploadStore::isListed(const PartSet& set, int chunk) const {
    if (set.joined && assembly_ == PartAssembly::OnLastPartThenUnlisted) return false;
    return chunk >= 0 && static_cast<size_t>(chunk) < set.present.size() && set.present[static_cast<size_t>(chunk)];
}

bool UploadStore::hasPart(const std::string& owner, const std::string& filename, int chunks, int chunk) const {
    std::lock_guard lock(mutex_);
    const auto it = sets_.find(SetKey{foldCase(owner), filename, chunks});
    return it != sets_.end() && isListed(it->second, chunk);
}

std::vector<int> UploadStore::availableChunks(const std::string& owner, const std::string& filename) const {
    const auto folded = foldCase(owner);
    std::lock_guard lock(mutex_);
    const PartSet* latest = nullptr;
    // A file sent with several part counts has several sets; only the one touched last is
    // reported. After 3 parts and then 5, the list shows the round of 5, in ascending order.
    for (const auto& [key, set] : sets_) {
        if (std::get<0>(key) == folded && std::get<1>(key) == filename &&
            (!latest || set.lastTouched > latest->lastTouched)) {
            latest = &set;
        }
    }
    std::vector<int> result;
    if (latest) {
        for (size_t i = 0; i < latest->present.size(); ++i) {
            if (isListed(*latest, static_cast<int>(i))) result.push_back(static_cast<int>(i));
        }
    }
    return result;
}

}  // namespace testserver
