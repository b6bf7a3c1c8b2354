#include "Common/API/VNTApi.h"

#include "Common/API/VNTApiOperationQueue.h"
#include "Utilities/NSURLCacheArray.h"

kit::Ref<VNTApi> VNTApi::shared() {
    // Never destroyed: a task still starting on a worker while the process exits reads it.
    static const auto* instance = new kit::Ref<VNTApi>(kit::make<VNTApi>());
    return *instance;
}

kit::Ref<NSURLCacheArray> VNTApi::apiCache() {
    static const kit::Ref<NSURLCacheArray> cache = kit::make<NSURLCacheArray>();
    return cache;
}

void VNTApi::postInit() {
    kit::Object::postInit();
    install();
}

void VNTApi::install() {
    auto fresh = kit::make<VNTApiOperationQueue>();
    std::lock_guard lock(mutex_);
    queue_ = std::move(fresh);
}

void VNTApi::logOut() {
    auto previous = queue();
    install();
    // What the signed-out account still had running or waiting ends here.
    previous->cancelAllOperations();
}

kit::Ref<VNTApiOperationQueue> VNTApi::queue() const {
    std::lock_guard lock(mutex_);
    return queue_;
}

kit::Ref<VNTApiFormat> VNTApi::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

void VNTApi::setFormat(kit::Ref<VNTApiFormat> format) {
    std::lock_guard lock(mutex_);
    format_ = std::move(format);
}

std::optional<nlohmann::json> VNTApi::clientInfo() const { return queue()->clientInfo(); }

bool VNTApi::clientInfoLoaded() const { return queue()->clientInfoLoaded(); }
