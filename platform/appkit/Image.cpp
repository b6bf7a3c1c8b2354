/*
 * Keeps one name-to-image table for the whole process and takes its mutex on each lookup and
 * registration. System images are created on first request and stored next to registered ones, so
 * a later lookup of either kind returns the stored object.
 */
#include "appkit/Image.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace kit {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, Ref<Image>> images;
};

Registry& registry() {
    static auto* r = new Registry();  // lives for the whole process
    return *r;
}

bool isSystemImageName(const std::string& name) {
    static const std::array<std::string, 5> names = {kImageNameCaution, kImageNameInfo, kImageNameApplicationIcon,
                                                     kImageNameStopProgressTemplate, kImageNameFolder};
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

Ref<Image> Image::imageNamed(const std::string& name) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (auto it = reg.images.find(name); it != reg.images.end()) {
        return it->second;
    }
    // The table is searched first, so an image registered under a system name is returned in place
    // of the generated 32 by 32 one.
    if (!isSystemImageName(name)) {
        return nullptr;
    }
    auto image = make<Image>(Size{32, 32});
    image->name_ = name;
    reg.images.emplace(name, image);
    return image;
}

void Image::registerImage(const std::string& name, const Ref<Image>& image) {
    if (!image) {
        return;
    }
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    // An image remembers just its latest name: registered as "a" and then as "b", it is found
    // under both, but name() answers "b".
    image->name_ = name;
    reg.images.insert_or_assign(name, image);
}

}  // namespace kit
