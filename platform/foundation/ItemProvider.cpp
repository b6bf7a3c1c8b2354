/*
 * Keeps loaders in the order they were registered and answers a request with the first whose type
 * fits. The mutex guards the list, but loaders and completions run after it is released, so they
 * may call back into the provider.
 */
#include "foundation/ItemProvider.h"

#include "foundation/UTType.h"

namespace kit {

void ItemProvider::registerItemForTypeIdentifier(const std::string& typeIdentifier, Loader loader) {
    std::lock_guard lock(mutex_);
    registrations_.push_back({typeIdentifier, std::move(loader)});
}

std::vector<std::string> ItemProvider::registeredTypeIdentifiers() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> types;
    for (const auto& registration : registrations_) {
        types.push_back(registration.typeIdentifier);
    }
    return types;
}

// The caller must hold mutex_ and be done with the pointer before releasing it, since a later
// registration can move the elements. Order decides: a conforming type registered earlier wins
// over an exact match after it.
const ItemProvider::Registration* ItemProvider::registrationConformingTo(const std::string& typeIdentifier) const {
    for (const auto& registration : registrations_) {
        if (registration.typeIdentifier == typeIdentifier) {
            return &registration;
        }
        auto type = UTType::typeWithIdentifier(registration.typeIdentifier);
        if (type && type->conformsTo(typeIdentifier)) {
            return &registration;
        }
    }
    return nullptr;
}

bool ItemProvider::hasItemConformingToTypeIdentifier(const std::string& typeIdentifier) const {
    std::lock_guard lock(mutex_);
    return registrationConformingTo(typeIdentifier) != nullptr;
}

void ItemProvider::loadItemForTypeIdentifier(const std::string& typeIdentifier, Completion completion) const {
    Loader loader;
    {
        std::lock_guard lock(mutex_);
        if (const auto* registration = registrationConformingTo(typeIdentifier)) {
            loader = registration->loader;
        }
    }
    // Also reached when an empty loader was registered for the type.
    if (!loader) {
        completion({}, Error::make(kCocoaErrorDomain, 260));  // no item of that type
        return;
    }
    loader(std::move(completion));
}

}  // namespace kit
