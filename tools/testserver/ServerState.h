#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "testserver/AccountDirectory.h"
#include "testserver/ConnectionBudget.h"
#include "testserver/ContentStore.h"
#include "testserver/FaultInjector.h"
#include "testserver/FeatureSettings.h"
#include "testserver/PartAnswers.h"
#include "testserver/RequestRecorder.h"
#include "testserver/UploadStore.h"

namespace testserver {

// Everything the request handlers share: the stores, the recorder and the armed faults.
struct ServerState {
    ServerState(std::string apiPath, const std::filesystem::path& uploadRoot)
        : apiPath(std::move(apiPath)), uploads(uploadRoot) {}

    const std::string apiPath;  // "" or "/api/v1": where the API lives below the origin
    std::atomic<int> port{0};
    AccountDirectory accounts;
    FeatureSettings features;
    ContentStore content;
    UploadStore uploads;
    RequestRecorder recorder;
    FaultInjector faults;
    ConnectionBudget connectionBudget;
    std::atomic<PartAnswers> partAnswers{PartAnswers::PlaceOnly};
};

}  // namespace testserver
