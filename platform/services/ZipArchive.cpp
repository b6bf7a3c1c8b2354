#include "services/ZipArchive.h"

#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/POSIXError.h"

namespace kit {

namespace {

// The platform's file error codes.
constexpr long kFileReadUnknownError = 256;
constexpr long kFileReadNoSuchFileError = 260;
constexpr long kFileWriteUnknownError = 512;

constexpr unsigned long kMadeByUnix = 3ul << 8;
constexpr unsigned long kZipSpecVersion = 20;   // 2.0: deflate and folders
constexpr unsigned long kUtf8NamesFlag = 1ul << 11;
constexpr unsigned long kDosDirectoryAttribute = 0x10;
constexpr std::size_t kChunkSize = 64 * 1024;

// A file error of the platform's domain, with the system's failure underneath when known.
Ref<Error> fileError(long code, const std::string& description, const std::filesystem::path& path, int posixCode) {
    Error::UserInfo info = {{kLocalizedDescriptionKey, description}, {kFilePathErrorKey, path.string()}};
    if (posixCode != 0) {
        info[kUnderlyingErrorKey] = makePOSIXError(posixCode, code == kFileWriteUnknownError ? "write" : "read",
                                                   path.string());
    }
    return Error::make(kCocoaErrorDomain, code, std::move(info));
}

// One entry of the archive: its path inside the folder and what lies on disk.
struct Entry {
    std::filesystem::path source;
    std::string name;  // relative, with "/" separators; folders end with "/"
    struct stat status;
};

unsigned long dosDateTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    return (static_cast<unsigned long>(year - 1980) << 25) | (static_cast<unsigned long>(local.tm_mon + 1) << 21) |
           (static_cast<unsigned long>(local.tm_mday) << 16) | (static_cast<unsigned long>(local.tm_hour) << 11) |
           (static_cast<unsigned long>(local.tm_min) << 5) | (static_cast<unsigned long>(local.tm_sec) / 2);
}

// The extended-timestamp field (0x5455) keeps the modification time in UTC to the second,
// which the two-second, local-time DOS stamp cannot.
std::array<char, 9> timestampField(std::time_t time) {
    auto seconds = static_cast<std::uint32_t>(std::clamp<std::time_t>(time, 0, 0xFFFFFFFF));
    return {0x55, 0x54, 5, 0, 1, static_cast<char>(seconds & 0xFF), static_cast<char>((seconds >> 8) & 0xFF),
            static_cast<char>((seconds >> 16) & 0xFF), static_cast<char>((seconds >> 24) & 0xFF)};
}

// Collects the entries in a fixed order; folders with contents are implied by their files.
bool collectEntries(const std::filesystem::path& folder, const std::filesystem::path& archive,
                    std::vector<Entry>& entries, Ref<Error>* error) {
    std::error_code ec;
    std::filesystem::path archiveCanonical = std::filesystem::weakly_canonical(archive, ec);
    std::filesystem::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        Entry entry{path, path.lexically_relative(folder).generic_string(), {}};
        if (ec || lstat(path.c_str(), &entry.status) != 0) {
            if (error) {
                *error = fileError(kFileReadUnknownError, "The folder’s contents could not be read.", path, errno);
            }
            return false;
        }
        if (S_ISREG(entry.status.st_mode) && std::filesystem::weakly_canonical(path, ec) == archiveCanonical) {
            continue;
        }
        if (S_ISDIR(entry.status.st_mode)) {
            if (!std::filesystem::is_empty(path, ec)) {
                continue;
            }
            entry.name += "/";
        } else if (!S_ISREG(entry.status.st_mode) && !S_ISLNK(entry.status.st_mode)) {
            continue;  // sockets, pipes and devices have no contents to keep
        }
        entries.push_back(std::move(entry));
    }
    if (ec) {
        if (error) {
            *error = fileError(kFileReadUnknownError, "The folder’s contents could not be read.", folder, ec.value());
        }
        return false;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

bool writeBytes(zipFile zip, const char* bytes, std::size_t length) {
    return zipWriteInFileInZip(zip, bytes, static_cast<unsigned>(length)) == ZIP_OK;
}

bool writeContents(zipFile zip, const Entry& entry, Ref<Error>* error) {
    if (S_ISLNK(entry.status.st_mode)) {
        // A link is kept as a link: its target path is its content, not the target's bytes.
        std::vector<char> target(static_cast<std::size_t>(entry.status.st_size) + 1);
        ssize_t length = readlink(entry.source.c_str(), target.data(), target.size());
        if (length < 0) {
            if (error) {
                *error = fileError(kFileReadUnknownError, "A link could not be read.", entry.source, errno);
            }
            return false;
        }
        return writeBytes(zip, target.data(), static_cast<std::size_t>(length));
    }
    if (S_ISDIR(entry.status.st_mode)) {
        return true;
    }
    std::ifstream in(entry.source, std::ios::binary);
    if (!in) {
        if (error) {
            *error = fileError(kFileReadUnknownError, "A file could not be read.", entry.source, errno);
        }
        return false;
    }
    std::vector<char> buffer(kChunkSize);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0 && !writeBytes(zip, buffer.data(), static_cast<std::size_t>(in.gcount()))) {
            return false;
        }
    }
    if (in.bad()) {
        if (error) {
            *error = fileError(kFileReadUnknownError, "A file could not be read.", entry.source, EIO);
        }
        return false;
    }
    return true;
}

bool addEntry(zipFile zip, const Entry& entry, Ref<Error>* error) {
    zip_fileinfo info{};
    info.dosDate = dosDateTime(entry.status.st_mtime);
    info.external_fa = (static_cast<unsigned long>(entry.status.st_mode) & 0xFFFF) << 16;
    if (S_ISDIR(entry.status.st_mode)) {
        info.external_fa |= kDosDirectoryAttribute;
    }
    auto extra = timestampField(entry.status.st_mtime);
    int zip64 = entry.status.st_size >= 0xFFFFFFFFLL ? 1 : 0;
    int opened = zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, extra.data(), extra.size(), extra.data(),
                                         extra.size(), nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                         DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix | kZipSpecVersion,
                                         kUtf8NamesFlag, zip64);
    if (opened != ZIP_OK) {
        return false;
    }
    bool written = writeContents(zip, entry, error);
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

}  // namespace

bool ZipArchive::createWithContentsOfFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                                            Ref<Error>* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        if (error) {
            *error = fileError(kFileReadNoSuchFileError, "The folder doesn’t exist.", folder, ENOENT);
        }
        return false;
    }
    std::vector<Entry> entries;
    if (!collectEntries(folder, archive, entries, error)) {
        return false;
    }
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        if (error) {
            *error = fileError(kFileWriteUnknownError, "The archive could not be created.", archive, errno);
        }
        return false;
    }
    Ref<Error> entryError;
    bool complete = true;
    for (const auto& entry : entries) {
        if (!addEntry(zip, entry, &entryError)) {
            complete = false;
            break;
        }
    }
    complete = zipClose(zip, nullptr) == ZIP_OK && complete;
    if (!complete) {
        std::filesystem::remove(archive, ec);
        if (error) {
            *error = entryError ? entryError
                                : fileError(kFileWriteUnknownError, "The archive could not be written.", archive, 0);
        }
    }
    return complete;
}

}  // namespace kit
