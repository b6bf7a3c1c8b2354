#include "Common/API/Upload/VNTUploadPartRecord.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "Common/API/Upload/VNTFileObject.h"
#include "Common/API/Upload/VNTSha256.h"
#include "Common/API/VNTAccount.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "foundation/CheckedFile.h"
#include "foundation/FileContents.h"
#include "foundation/POSIXError.h"
#include "foundation/RegularFileContents.h"
#include "Utilities/NSURL+VantoraUtils.h"

namespace {

namespace fs = std::filesystem;

// Far above what the records of the largest files take (about 80 bytes a part).
constexpr std::uint64_t kMaximumRecordSize = 16 * 1024 * 1024;

fs::path recordFolder() { return fs::path(VantoraUtils::cachesDirectory().path()) / "upload_parts"; }

std::string digestOf(const std::string& text) {
    VNTSha256 digest;
    digest.update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return digest.hex();
}

// The folder of the records, private to the user: they name files the user sent.
bool makeRecordFolder() {
    const auto folder = recordFolder();
    std::error_code failure;
    fs::create_directories(folder.parent_path(), failure);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        VNTLogError("Could not make the folder of the records of the parts sent: {}", std::strerror(errno));
        return false;
    }
    return true;
}

// Removes the records (and any write left half done) not touched for longer than a resume is
// worth waiting for.
void removeStaleRecords() {
    const auto oldest = fs::file_time_type::clock::now() - VNTUploadPartRecord::kLifetime;
    std::error_code failure;
    for (fs::directory_iterator entry(recordFolder(), failure), end; !failure && entry != end;
         entry.increment(failure)) {
        std::error_code ignored;
        if (entry->is_regular_file(ignored) && entry->last_write_time(ignored) < oldest) {
            fs::remove(entry->path(), ignored);
        }
    }
}

// A decimal part index below the part count, written whole; none otherwise.
std::optional<std::uint64_t> partIndex(const std::string& text, std::uint64_t partCount) {
    std::uint64_t index = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (failure != std::errc() || end != text.data() + text.size() || index >= partCount) {
        return std::nullopt;
    }
    return index;
}

}  // namespace

std::optional<VNTUploadPartRecord::FileVersion> VNTUploadPartRecord::versionOfFile(const kit::URL& url,
                                                                                   kit::Ref<kit::Error>* error) {
    // The size check tells what is wrong with a path that is no regular file.
    const auto size = VNTFileObject::fileSizeAtURL(url, error);
    const auto info = size ? kit::statusOfFileAtURL(url, error) : std::nullopt;
    if (!info) {
        return std::nullopt;
    }
    return FileVersion{static_cast<std::uint64_t>(info->st_size),
                       static_cast<std::int64_t>(info->st_mtim.tv_sec) * 1000000000 + info->st_mtim.tv_nsec};
}

VNTUploadPartRecord VNTUploadPartRecord::forFile(const std::string& fileName, std::uint64_t partCount,
                                                 const FileVersion& version) {
    removeStaleRecords();
    const auto account = VNTAccount::shared();
    // Fields joined by a character that none of them holds, so that no two keys run together.
    const auto key = account->serverPath() + '\n' + account->username() + '\n' + fileName + '\n' +
                     std::to_string(partCount);
    VNTUploadPartRecord record((recordFolder() / (digestOf(key) + ".json")).string(), version);
    // Whatever stands at the path is read only as a bounded regular file, and whatever it holds
    // that is not a part of this version is left out.
    const auto bytes = kit::readRegularFileContents(record.path_, kMaximumRecordSize);
    // A record is three levels deep: anything nested deeper is dropped as it is read.
    const auto shallow = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= 3; };
    const auto saved = bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), shallow, false) : nlohmann::json();
    if (!saved.is_object() || saved.find("size") == saved.end() || saved.find("modified") == saved.end() ||
        saved["size"] != version.size || saved["modified"] != version.modified) {
        return record;  // another version, or none: none of its parts counts
    }
    const auto parts = saved.find("parts");
    if (parts == saved.end() || !parts->is_object()) {
        return record;
    }
    for (const auto& [text, digest] : parts->items()) {
        const auto index = partIndex(text, partCount);
        if (index && digest.is_string()) {
            record.digests_[*index] = digest.get<std::string>();
        }
    }
    return record;
}

std::optional<std::string> VNTUploadPartRecord::sentDigest(std::uint64_t index) const {
    const auto found = digests_.find(index);
    if (found == digests_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void VNTUploadPartRecord::setSentDigest(std::uint64_t index, std::string digest) {
    digests_[index] = std::move(digest);
    save();
}

void VNTUploadPartRecord::remove() {
    digests_.clear();
    std::error_code ignored;
    fs::remove(path_, ignored);
}

void VNTUploadPartRecord::save() const {
    nlohmann::json parts = nlohmann::json::object();
    for (const auto& [index, digest] : digests_) {
        parts[std::to_string(index)] = digest;
    }
    const nlohmann::json saved = {{"size", version_.size}, {"modified", version_.modified}, {"parts", parts}};
    // Written beside and renamed over, so a reader never sees half a record; a new record is
    // readable by the user alone.
    kit::Ref<kit::Error> failure;
    if (!makeRecordFolder() || !kit::writeFileContentsAtomically(path_, saved.dump(), &failure)) {
        VNTLogError("Could not keep the record of the parts sent: {}",
                    failure ? failure->localizedDescription() : std::string("no folder"));
    }
}
