#include "services/ZipArchive.h"

#include <fcntl.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/FileDescriptor.h"
#include "foundation/FolderNames.h"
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

// One entry of the archive: where it lies under the folder and what was found there.
struct Entry {
    std::vector<std::string> components;  // the names from the folder down to the entry
    std::vector<struct stat> enclosing;   // what each folder on the way down was
    std::string name;                     // relative, with "/" separators; folders end with "/"
    struct stat status;
};

// Every open below the folder: a link is never followed, a pipe never waited on.
constexpr int kEntryOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool isSameObject(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

std::string joined(const std::vector<std::string>& components) {
    std::string path;
    for (const auto& component : components) {
        path += (path.empty() ? "" : "/") + component;
    }
    return path;
}

// Opens the name inside the folder of the descriptor without following a link, and only when
// it is still what was found there.
FileDescriptor openBeneath(int folder, const std::string& name, int flags, const struct stat& expected) {
    FileDescriptor opened(::openat(folder, name.c_str(), flags));
    struct stat status {};
    if (!opened.valid() || ::fstat(opened.get(), &status) != 0 || !isSameObject(status, expected)) {
        if (opened.valid()) {
            errno = ESTALE;  // replaced since it was found
        }
        return FileDescriptor();
    }
    return opened;
}

// Collects the entries under the folder of the descriptor; folders with contents are implied
// by their files, an empty one is an entry of its own. Each subfolder is opened from its
// parent's descriptor, never by a path. `listedAny` tells whether the folder held anything.
bool collectEntries(int folder, const Entry& parent, const std::filesystem::path& root, std::vector<Entry>& entries,
                    bool& listedAny, Ref<Error>* error) {
    const auto fail = [&](int code) {
        if (error) {
            *error = fileError(kFileReadUnknownError, "The folder’s contents could not be read.",
                               root / joined(parent.components), code);
        }
        return false;
    };
    const auto names = namesInFolder(folder);
    if (!names) {
        return fail(errno);
    }
    listedAny = !names->empty();
    for (const auto& name : *names) {
        Entry entry{parent.components, parent.enclosing, {}, {}};
        entry.components.push_back(name);
        entry.name = joined(entry.components);
        if (::fstatat(folder, name.c_str(), &entry.status, AT_SYMLINK_NOFOLLOW) != 0) {
            return fail(errno);
        }
        if (S_ISDIR(entry.status.st_mode)) {
            const auto inside = openBeneath(folder, name, kEntryOpenFlags | O_DIRECTORY, entry.status);
            bool holdsAnything = false;
            if (!inside.valid()) {
                return fail(errno);
            }
            Entry within = entry;
            within.enclosing.push_back(entry.status);
            if (!collectEntries(inside.get(), within, root, entries, holdsAnything, error)) {
                return false;
            }
            if (holdsAnything) {
                continue;
            }
            entry.name += "/";
        } else if (!S_ISREG(entry.status.st_mode) && !S_ISLNK(entry.status.st_mode)) {
            continue;  // sockets, pipes and devices have no contents to keep
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// Opens the folder that holds the entry, from the archived folder down, each step without
// following a link and only into the folder that was found there.
FileDescriptor openParentOf(int root, const Entry& entry) {
    FileDescriptor current(::dup(root));
    for (std::size_t depth = 0; current.valid() && depth < entry.enclosing.size(); ++depth) {
        current = openBeneath(current.get(), entry.components[depth], kEntryOpenFlags | O_DIRECTORY,
                              entry.enclosing[depth]);
    }
    return current;
}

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

bool writeBytes(zipFile zip, const char* bytes, std::size_t length) {
    return zipWriteInFileInZip(zip, bytes, static_cast<unsigned>(length)) == ZIP_OK;
}

// What the walk of a folder needs at every entry: the folder's descriptor and its path for
// errors.
struct Walk {
    int root;
    std::filesystem::path path;
};

bool writeContents(zipFile zip, const Walk& walk, const Entry& entry, Ref<Error>* error) {
    if (S_ISDIR(entry.status.st_mode)) {
        return true;
    }
    const auto source = walk.path / entry.name;
    const auto fail = [&](const char* description, int code) {
        if (error) {
            *error = fileError(kFileReadUnknownError, description, source, code);
        }
        return false;
    };
    const auto parent = openParentOf(walk.root, entry);
    if (!parent.valid()) {
        return fail("A folder could not be read.", errno);
    }
    const auto& name = entry.components.back();
    if (S_ISLNK(entry.status.st_mode)) {
        // A link is kept as a link: its target path is its content, not the target's bytes.
        std::vector<char> target(static_cast<std::size_t>(entry.status.st_size) + 1);
        ssize_t length = ::readlinkat(parent.get(), name.c_str(), target.data(), target.size());
        if (length < 0) {
            return fail("A link could not be read.", errno);
        }
        return writeBytes(zip, target.data(), static_cast<std::size_t>(length));
    }
    // Read only while it is the file that was found: one swapped since is not read in its place.
    const auto file = openBeneath(parent.get(), name, kEntryOpenFlags, entry.status);
    if (!file.valid()) {
        return fail("A file could not be read.", errno);
    }
    std::vector<char> buffer(kChunkSize);
    while (true) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail("A file could not be read.", errno);
        }
        if (got == 0) {
            return true;
        }
        if (!writeBytes(zip, buffer.data(), static_cast<std::size_t>(got))) {
            return false;
        }
    }
}

bool addEntry(zipFile zip, const Walk& walk, const Entry& entry, Ref<Error>* error) {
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
    bool written = writeContents(zip, walk, entry, error);
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

// Writes the archive of everything under the folder of the descriptor.
bool createFromFolder(const Walk& walk, const std::filesystem::path& archive, Ref<Error>* error) {
    std::vector<Entry> entries;
    bool listedAny = false;
    if (!collectEntries(walk.root, Entry{}, walk.path, entries, listedAny, error)) {
        return false;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        if (error) {
            *error = fileError(kFileWriteUnknownError, "The archive could not be created.", archive, errno);
        }
        return false;
    }
    // An archive written inside the folder (one left from before was found there) is left out.
    struct stat written {};
    const bool archiveKnown = ::stat(archive.c_str(), &written) == 0;
    Ref<Error> entryError;
    bool complete = true;
    for (const auto& entry : entries) {
        if (archiveKnown && isSameObject(entry.status, written)) {
            continue;
        }
        if (!addEntry(zip, walk, entry, &entryError)) {
            complete = false;
            break;
        }
    }
    complete = zipClose(zip, nullptr) == ZIP_OK && complete;
    if (!complete) {
        std::error_code ec;
        std::filesystem::remove(archive, ec);
        if (error) {
            *error = entryError ? entryError
                                : fileError(kFileWriteUnknownError, "The archive could not be written.", archive, 0);
        }
    }
    return complete;
}

}  // namespace

bool ZipArchive::createWithContentsOfFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                                            Ref<Error>* error) {
    // The folder itself may be reached through a link: it is the caller's own.
    const FileDescriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!root.valid()) {
        if (error) {
            *error = fileError(kFileReadNoSuchFileError, "The folder doesn’t exist.", folder, errno);
        }
        return false;
    }
    return createFromFolder(Walk{root.get(), folder}, archive, error);
}

bool ZipArchive::createWithContentsOfFolder(const CheckedFile& folder, const std::filesystem::path& archive,
                                            Ref<Error>* error) {
    if (!folder.isFolder()) {
        if (error) {
            *error = fileError(kFileReadNoSuchFileError, "The folder doesn’t exist.", folder.path(), ENOTDIR);
        }
        return false;
    }
    const FileDescriptor root(folder.reopen(error));
    return root.valid() && createFromFolder(Walk{root.get(), folder.path()}, archive, error);
}

}  // namespace kit
