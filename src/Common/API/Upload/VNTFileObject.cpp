/*
 * Describes a local file or folder by name, byte count and display text, and guards these three
 * values with one mutex. The description is written through the public setters, each of which
 * locks for itself, so a reader on another thread could see a new name beside an old size.
 * fileObjectWithLocalURL therefore fills the object before handing it out.
 */
#include "Common/API/Upload/VNTFileObject.h"

#include <sys/stat.h>

#include <cerrno>

#include "foundation/CheckedFile.h"
#include "foundation/FileManager.h"
#include "foundation/POSIXError.h"
#include "Utilities/NSString+VantoraUtils.h"

std::optional<std::uint64_t> VNTFileObject::fileSizeAtURL(const kit::URL& url, kit::Ref<kit::Error>* error) {
    const auto status = kit::statusOfFileAtURL(url, error);
    if (!status) {
        return std::nullopt;
    }
    // The status size of a folder or device is not a count of readable bytes, so it becomes an
    // error: EISDIR for a folder, EINVAL for the rest.
    if (!S_ISREG(status->st_mode)) {
        if (error) {
            *error = kit::makePOSIXError(S_ISDIR(status->st_mode) ? EISDIR : EINVAL, "read the size of", url.path());
        }
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status->st_size);
}

void VNTFileObject::describeLocalURL(const kit::URL& url) {
    bool isDirectory = false;
    if (const auto checked = kit::CheckedFile::ofURL(url)) {
        isDirectory = checked->isFolder();
    } else if (!kit::FileManager::defaultManager()->fileExistsAtPath(url.path(), &isDirectory)) {
        // A path where nothing exists is described like an unreadable file: its plain name, size 0
        // and no display text.
        isDirectory = false;
    }
    if (isDirectory) {
        // A folder "Photos" is listed as "Photos.zip".
        setName(url.lastPathComponent() + ".zip");
        setSize(0);
        setSizeHuman("...");
        return;
    }
    const auto size = fileSizeAtURL(url);
    setName(url.lastPathComponent());
    setSize(size.value_or(0));
    setSizeHuman(sizeTextOf(size));
}

std::string VNTFileObject::sizeTextOf(std::optional<std::uint64_t> size) {
    // A file that cannot be read shows no size rather than a size of zero.
    return size ? VantoraUtils::stringWithFileSize(static_cast<std::int64_t>(*size)) : std::string();
}

std::string VNTFileObject::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void VNTFileObject::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

std::uint64_t VNTFileObject::size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

void VNTFileObject::setSize(std::uint64_t size) {
    std::lock_guard lock(mutex_);
    size_ = size;
}

std::string VNTFileObject::sizeHuman() const {
    std::lock_guard lock(mutex_);
    return sizeHuman_;
}

void VNTFileObject::setSizeHuman(std::string sizeHuman) {
    std::lock_guard lock(mutex_);
    sizeHuman_ = std::move(sizeHuman);
}
