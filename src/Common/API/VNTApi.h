#pragma once

#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "Common/API/VNTApiFormat.h"
#include "foundation/Object.h"

class VNTApiOperationQueue;
class NSURLCacheArray;

// The API of the process: the queue every request runs on and the format installed at
// start-up. Signing out replaces the queue, so the client info is fetched afresh for the
// next account. One per process.
class VNTApi : public kit::Object {
public:
    static kit::Ref<VNTApi> shared();
    // The cache every API request consults: it holds no caches, so nothing is answered or kept.
    static kit::Ref<NSURLCacheArray> apiCache();

    void postInit() override;
    // A fresh queue becomes the API queue.
    void install();
    // Starts over with a fresh queue and cancels what the previous one still runs or holds.
    void logOut();

    kit::Ref<VNTApiOperationQueue> queue() const;
    kit::Ref<VNTApiFormat> format() const;
    void setFormat(kit::Ref<VNTApiFormat> format);
    // The client info loaded by the queue; none until loaded.
    std::optional<nlohmann::json> clientInfo() const;
    bool clientInfoLoaded() const;

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTApiOperationQueue> queue_;
    kit::Ref<VNTApiFormat> format_;
};
