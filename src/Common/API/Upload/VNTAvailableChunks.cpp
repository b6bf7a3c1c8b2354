/*
 * Asks for the stored parts of a file by name and keeps the JSON answer under a mutex, since the
 * response may arrive on another thread than the one that reads it.
 */
#include "Common/API/Upload/VNTAvailableChunks.h"

kit::Ref<VNTAvailableChunks> VNTAvailableChunks::newWithFileName(const std::string& fileName) {
    return kit::make<VNTAvailableChunks>(URLPath("attachments/available_chunks", {}, {{"name", fileName}}));
}

kit::Ref<VNTAvailableChunks> VNTAvailableChunks::newWithFileURL(const kit::URL& fileURL) {
    return newWithFileName(fileURL.lastPathComponent());
}

bool VNTAvailableChunks::fileReady(const kit::URL& fileURL, std::size_t chunkCount) {
    auto request = newWithFileURL(fileURL);
    // Blocks the calling thread until the request ends.
    request->enqueue();
    request->waitUntilCompleted();
    const auto list = request->chunks();
    // For 4 expected parts a list of 3 gives false. A request that brought no JSON leaves chunks()
    // empty and gives true.
    return !list || !list->is_array() || list->size() == chunkCount;
}

VNTApiSerializerTable& VNTAvailableChunks::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTAvailableChunks::successfulWithResponse(const std::any& responseObject) {
    VNTApiGetOperation::successfulWithResponse(responseObject);
    std::lock_guard lock(mutex_);
    if (const auto* answer = std::any_cast<nlohmann::json>(&responseObject)) {
        chunks_ = *answer;
    }
}

std::optional<nlohmann::json> VNTAvailableChunks::chunks() const {
    std::lock_guard lock(mutex_);
    return chunks_;
}
