#pragma once

#include <any>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "foundation/Object.h"

namespace kit {

inline constexpr const char* kUTTypeFileURL = "public.file-url";
inline constexpr const char* kUTTypeMovie = "public.movie";
inline constexpr const char* kUTTypeImage = "public.image";

// An item handed over by another program (a shared file, an image), loaded on demand. The
// item is a kit::URL, bytes (std::vector<std::uint8_t>) or another value; the loader may
// answer at once or later from any thread.
class ItemProvider : public Object {
public:
    using Completion = std::function<void(const std::any& item, const Ref<Error>& error)>;
    using Loader = std::function<void(Completion completion)>;

    void registerItemForTypeIdentifier(const std::string& typeIdentifier, Loader loader);
    std::vector<std::string> registeredTypeIdentifiers() const;
    // The type itself or one of its kinds ("public.png" conforms to "public.image").
    bool hasItemConformingToTypeIdentifier(const std::string& typeIdentifier) const;
    void loadItemForTypeIdentifier(const std::string& typeIdentifier, Completion completion) const;

private:
    struct Registration {
        std::string typeIdentifier;
        Loader loader;
    };
    const Registration* registrationConformingTo(const std::string& typeIdentifier) const;

    mutable std::mutex mutex_;
    std::vector<Registration> registrations_;
};

}  // namespace kit
