#pragma once

#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Common/API/VNTApiGetOperation.h"
#include "foundation/URL.h"

// Asks the server which parts of a file it holds: a GET of "attachments/available_chunks"
// with the file's name. The request carries the API key in its authorization header only.
class VNTAvailableChunks : public VNTApiGetOperation {
public:
    using VNTApiGetOperation::VNTApiGetOperation;

    static kit::Ref<VNTAvailableChunks> newWithFileName(const std::string& fileName);
    static kit::Ref<VNTAvailableChunks> newWithFileURL(const kit::URL& fileURL);
    // Asks on the API queue and waits for the answer: YES when the server sent no list of
    // parts, or one of exactly the expected count.
    static bool fileReady(const kit::URL& fileURL, std::size_t chunkCount);

    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    void successfulWithResponse(const std::any& responseObject) override;
    // The server's answer; none until it came.
    std::optional<nlohmann::json> chunks() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTAvailableChunks>(); }

private:
    mutable std::mutex mutex_;
    std::optional<nlohmann::json> chunks_;
};
