#include "Common/API/Upload/VNTUploadPartRecord.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Common/API/Upload/VNTFileObject.h"
#include "Common/API/Upload/VNTSha256.h"
#include "Common/API/VNTAccount.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "foundation/POSIXError.h"
#include "Utilities/NSURL+VantoraUtils.h"

namespace {

namespace fs = std::filesystem;

fs::path recordFolder() { return fs::path(VantoraUtils::cachesDirectory().path()) / "upload_parts"; }

std::string digestOf(const std::string& text) {
    VNTSha256 digest;
    digest.update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return digest.hex();
}

}  // namespace

std::optional<VNTUploadPartRecord::FileVersion> VNTUploadPartRecord::versionOfFile(const kit::URL& url,
                                                                                   kit::Ref<kit::Error>* error) {
    // The size check tells what is wrong with a path that is no regular file.
    const auto size = VNTFileObject::fileSizeAtURL(url, error);
    struct stat info;
    if (!size || ::stat(url.path().c_str(), &info) != 0) {
        if (size && error) {
            *error = kit::makePOSIXError(errno, "read the size of", url.path());
        }
        return std::nullopt;
    }
    return FileVersion{static_cast<std::uint64_t>(info.st_size),
                       static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

VNTUploadPartRecord VNTUploadPartRecord::forFile(const std::string& fileName, std::uint64_t partCount,
                                                 const FileVersion& version) {
    const auto account = VNTAccount::shared();
    // Fields joined by a character that none of them holds, so that no two keys run together.
    const auto key = account->serverPath() + '\n' + account->username() + '\n' + fileName + '\n' +
                     std::to_string(partCount);
    VNTUploadPartRecord record((recordFolder() / (digestOf(key) + ".json")).string(), version);
    std::ifstream in(record.path_);
    const auto saved = nlohmann::json::parse(in, nullptr, false);
    if (!saved.is_object() || saved.value("size", std::uint64_t{0}) != version.size ||
        saved.value("modified", std::int64_t{0}) != version.modified) {
        return record;  // another version, or none: none of its parts counts
    }
    // Held in a local: items() only refers to the object it walks, which must outlive the loop.
    const auto parts = saved.value("parts", nlohmann::json::object());
    for (const auto& [index, digest] : parts.items()) {
        if (digest.is_string()) {
            record.digests_[std::stoull(index)] = digest.get<std::string>();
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

void VNTUploadPartRecord::save() const {
    nlohmann::json parts = nlohmann::json::object();
    for (const auto& [index, digest] : digests_) {
        parts[std::to_string(index)] = digest;
    }
    const nlohmann::json saved = {{"size", version_.size}, {"modified", version_.modified}, {"parts", parts}};
    // Written beside and renamed over, so a reader never sees half a record.
    const auto written = path_ + ".new";
    std::error_code failure;
    fs::create_directories(recordFolder(), failure);
    {
        std::ofstream out(written, std::ios::trunc);
        out << saved.dump();
        if (!out.flush()) {
            VNTLogError("Could not write the record of the parts sent to {}", written);
            return;
        }
    }
    fs::rename(written, path_, failure);
    if (failure) {
        VNTLogError("Could not keep the record of the parts sent: {}", failure.message());
    }
}
