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

std::optional<StoredFile> UploadStore::keepWhole(StoredFile received) {
    const auto target = newPath("files");
    std::error_code error;
    std::filesystem::rename(received.path, target, error);
    if (error) return std::nullopt;
    received.path = target;
    return received;
}

UploadStore::PartOutcome UploadStore::storePart(const std::string& owner, const std::string& filename, int chunks,
                                                int chunk, const std::filesystem::path& partFile) {
    PartOutcome outcome;
    std::filesystem::path folderToJoin;
    {
        std::lock_guard lock(mutex_);
        auto& set = sets_[SetKey{foldCase(owner), filename, chunks}];
        if (set.folder.empty() || set.joined) {
            // A new round: its own folder, so a join still reading the old one is undisturbed.
            set.folder = newPath("parts");
            set.present.assign(static_cast<size_t>(chunks), false);
            set.joined = false;
        }
        set.lastTouched = ++touches_;
        std::error_code error;
        std::filesystem::create_directories(set.folder, error);
        std::filesystem::rename(partFile, set.folder / std::to_string(chunk), error);
        if (error) return outcome;
        outcome.stored = true;
        set.present[static_cast<size_t>(chunk)] = true;
        if (std::all_of(set.present.begin(), set.present.end(), [](bool present) { return present; })) {
            set.joined = true;
            folderToJoin = set.folder;
        }
    }
    if (!folderToJoin.empty()) {
        outcome.joined = join(folderToJoin, chunks);
        outcome.joinFailed = !outcome.joined;
        if (outcome.joinFailed) forgetRound(folderToJoin);
    }
    return outcome;
}

std::optional<StoredFile> UploadStore::join(const std::filesystem::path& folder, int chunks) {
    IncomingFile whole(newPath("incoming"));
    std::vector<char> buffer(1 << 20);
    for (int chunk = 0; chunk < chunks; ++chunk) {
        std::ifstream part(folder / std::to_string(chunk), std::ios::binary);
        if (!part) return std::nullopt;
        while (part) {
            part.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            if (part.gcount() > 0 && !whole.write(buffer.data(), static_cast<size_t>(part.gcount()))) {
                return std::nullopt;
            }
        }
        if (!part.eof()) return std::nullopt;
    }
    auto finished = whole.finish();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!finished) return std::nullopt;
    return keepWhole(*finished);
}

void UploadStore::forgetRound(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    for (auto& [key, set] : sets_) {
        if (set.folder == folder) {
            set.present.assign(set.present.size(), false);
            set.joined = false;
            set.folder.clear();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool UploadStore::hasPart(const std::string& owner, const std::string& filename, int chunks, int chunk) const {
    std::lock_guard lock(mutex_);
    const auto it = sets_.find(SetKey{foldCase(owner), filename, chunks});
    return it != sets_.end() && chunk >= 0 && chunk < chunks && it->second.present[static_cast<size_t>(chunk)];
}

std::vector<int> UploadStore::availableChunks(const std::string& owner, const std::string& filename) const {
    const auto folded = foldCase(owner);
    std::lock_guard lock(mutex_);
    const PartSet* latest = nullptr;
    for (const auto& [key, set] : sets_) {
        if (std::get<0>(key) == folded && std::get<1>(key) == filename &&
            (!latest || set.lastTouched > latest->lastTouched)) {
            latest = &set;
        }
    }
    std::vector<int> result;
    if (latest) {
        for (size_t i = 0; i < latest->present.size(); ++i) {
            if (latest->present[i]) result.push_back(static_cast<int>(i));
        }
    }
    return result;
}

}  // namespace testserver
