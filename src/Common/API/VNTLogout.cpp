/*
 * Builds the sign-out request from a snapshot of the account and settles its address only when
 * asked. The token getter holds its own copy of the key, and the request its own server path, so
 * later changes to the account reach neither.
 */
#include "Common/API/VNTLogout.h"

#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/VNTAccount.h"

kit::Ref<VNTLogout> VNTLogout::logoutWithFeatures(const kit::Ref<VNTFeatures>& features) {
    auto account = VNTAccount::shared();
    auto key = account->token();
    auto serverPath = account->serverPath();
    auto request = kit::make<VNTLogout>(URLString(serverPath));
    request->setTokenGetter([key] { return key; });
    std::lock_guard lock(request->mutex_);
    request->features_ = features;
    request->serverPath_ = std::move(serverPath);
    return request;
}

VNTApiSerializerTable& VNTLogout::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

std::optional<kit::URL> VNTLogout::createURL() {
    std::string serverPath;
    kit::Ref<VNTFeatures> features;
    {
        std::lock_guard lock(mutex_);
        serverPath = serverPath_;
        features = features_;
    }
    // Asked after mutex_ is released, on the copied reference. Missing features or a server path
    // that does not parse also end in no URL.
    auto url = features ? features->apiWebSamlLogoutURL() : std::nullopt;
    auto server = kit::URL::URLWithString(serverPath);
    if (!url || !server || !VantoraCommon::isSameServer(*url, *server)) {
        return std::nullopt;
    }
    return url;
}

kit::Ref<VNTFeatures> VNTLogout::features() const {
    std::lock_guard lock(mutex_);
    return features_;
}
