#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "foundation/URL.h"

// A file as the lists show it: its name, its size in bytes and the size as display text.
// The attachment and file-link models derive from it.
class VNTFileObject : public kit::Object {
public:
    // A new object of the given class describing a local file or folder. A folder gets its
    // name with ".zip" appended, size 0 and "..." as display size, since it is zipped only
    // when its upload runs; a file its name, its size (0 when it cannot be read) and that
    // size as display text.
    template <class Object = VNTFileObject>
    static kit::Ref<Object> fileObjectWithLocalURL(const kit::URL& url) {
        auto object = kit::make<Object>();
        object->describeLocalURL(url);
        return object;
    }

    // The size of the regular file at the URL, links followed, so that it is the number of
    // bytes a read of the file gives; none with an error for anything else.
    static std::optional<std::uint64_t> fileSizeAtURL(const kit::URL& url, kit::Ref<kit::Error>* error = nullptr);
    // The size as a row shows it; nothing for a size that could not be read.
    static std::string sizeTextOf(std::optional<std::uint64_t> size);

    std::string name() const;
    void setName(std::string name);
    std::uint64_t size() const;
    void setSize(std::uint64_t size);
    std::string sizeHuman() const;
    void setSizeHuman(std::string sizeHuman);

protected:
    void describeLocalURL(const kit::URL& url);

private:
    mutable std::mutex mutex_;
    std::string name_;
    std::uint64_t size_ = 0;
    std::string sizeHuman_;
};
