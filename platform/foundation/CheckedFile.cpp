#include "foundation/CheckedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "foundation/POSIXError.h"
#include "foundation/UUID.h"

namespace kit {

namespace {

// A link at the path is not followed (ELOOP), a pipe without a writer is not waited on, and a
// terminal does not become the process's.
constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// The platform's code of a file that could not be read for a reason of its own.
constexpr long kFileReadUnknownError = 256;

// What a URL's token stands for: the checked file under the path the person was shown.
struct Standing {
    std::string shownPath;
    std::shared_ptr<const CheckedFile> file;
};

// The tokens minted in this process, from any thread.
std::map<std::string, Standing>& standings(std::unique_lock<std::mutex>& lock) {
    static std::mutex mutex;
    static std::map<std::string, Standing> minted;
    lock = std::unique_lock(mutex);
    return minted;
}

constexpr std::string_view kTokenPrefix = "checked-";

bool isFileOrFolder(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode); }

bool isSameObject(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

Ref<Error> replacedError(const std::string& path) {
    const std::string reason = "It was replaced or changed after it was agreed to.";
    return Error::make(kCocoaErrorDomain, kFileReadUnknownError,
                       {{kLocalizedDescriptionKey, "Could not read “" + path + "”. " + reason},
                        {kLocalizedFailureReasonErrorKey, reason},
                        {kFilePathErrorKey, path}});
}

// Opens the path without following a link and answers the descriptor with its status; none
// with the system's code otherwise.
FileDescriptor openWithStatus(const std::string& path, struct stat& status, int& code) {
    int opened;
    do {
        opened = ::open(path.c_str(), kReadFlags);
    } while (opened < 0 && errno == EINTR);
    FileDescriptor fd(opened);
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0) {
        code = errno;
        return FileDescriptor();
    }
    return fd;
}

}  // namespace

CheckedFile::CheckedFile(std::string path, const struct stat& status)
    : path_(std::move(path)),
      device_(status.st_dev),
      inode_(status.st_ino),
      changed_(status.st_ctim),
      folder_(S_ISDIR(status.st_mode)),
      size_(S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0) {}

std::optional<CheckedFile> CheckedFile::check(const std::string& path, Ref<Error>* error) {
    const auto fail = [&](int code) -> std::optional<CheckedFile> {
        if (error) {
            *error = makePOSIXError(code, "open", path);
        }
        return std::nullopt;
    };
    // Looked at before it is opened: a device is never opened, whatever opening it would do.
    struct stat named {};
    if (path.empty() || path.find('\0') != std::string::npos) {
        return fail(ENOENT);
    }
    if (::lstat(path.c_str(), &named) != 0) {
        return fail(errno);
    }
    if (S_ISLNK(named.st_mode)) {
        return fail(ELOOP);
    }
    if (!isFileOrFolder(named)) {
        return fail(EINVAL);
    }
    struct stat opened {};
    int code = 0;
    if (!openWithStatus(path, opened, code).valid()) {
        return fail(code);
    }
    // Replaced between the look and the open: what was opened is not what was looked at.
    if (!isSameObject(named, opened)) {
        return fail(EINVAL);
    }
    return CheckedFile(path, opened);
}

FileDescriptor CheckedFile::reopen(Ref<Error>* error, struct stat* status) const {
    struct stat opened {};
    int code = 0;
    auto fd = openWithStatus(path_, opened, code);
    if (!fd.valid()) {
        if (error) {
            // A link now at the path is what replaced the file, not a fault of the system's.
            *error = code == ELOOP ? replacedError(path_) : makePOSIXError(code, "open", path_);
        }
        return fd;
    }
    // A folder changes whenever something inside it does; what is inside is checked as it is
    // read (ZipArchive).
    const bool unchangedFile = static_cast<std::uint64_t>(opened.st_size) == size_ &&
                               opened.st_ctim.tv_sec == changed_.tv_sec && opened.st_ctim.tv_nsec == changed_.tv_nsec;
    const bool same = opened.st_dev == device_ && opened.st_ino == inode_ && S_ISDIR(opened.st_mode) == folder_ &&
                      isFileOrFolder(opened) && (folder_ || unchangedFile);
    if (!same) {
        if (error) {
            *error = replacedError(path_);
        }
        return FileDescriptor();
    }
    if (status) {
        *status = opened;
    }
    return fd;
}

URL CheckedFile::fileURL(std::shared_ptr<const CheckedFile> file, const std::string& shownPath) {
    const auto plain = URL::fileURLWithPath(shownPath);
    const auto token = std::string(kTokenPrefix) + UUID().UUIDString();
    {
        std::unique_lock<std::mutex> lock;
        standings(lock)[token] = Standing{plain.path(), std::move(file)};
    }
    // The token is letters, digits and hyphens: it needs no escape in a fragment.
    return *URL::URLWithString(plain.absoluteString() + "#" + token);
}

std::shared_ptr<const CheckedFile> CheckedFile::ofURL(const URL& url) {
    const auto& token = url.fragment();
    if (!url.isFileURL() || !token || !token->starts_with(kTokenPrefix)) {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock;
    const auto& minted = standings(lock);
    const auto found = minted.find(*token);
    // A URL made from this one for another path keeps the fragment but names another file.
    return found != minted.end() && found->second.shownPath == url.path() ? found->second.file : nullptr;
}

std::optional<struct stat> statusOfFileAtURL(const URL& url, Ref<Error>* error) {
    struct stat status {};
    if (const auto checked = CheckedFile::ofURL(url)) {
        if (!checked->reopen(error, &status).valid()) {
            return std::nullopt;
        }
        return status;
    }
    const auto path = url.path();
    if (::stat(path.c_str(), &status) != 0) {
        if (error) {
            *error = makePOSIXError(errno, "read the status of", path);
        }
        return std::nullopt;
    }
    return status;
}

}  // namespace kit
