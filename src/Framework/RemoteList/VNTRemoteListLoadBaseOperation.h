#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include "Framework/RemoteList/VNTRemoteListItemsOperation.h"

// Base of the list loads: it records when the last load succeeded.
class VNTRemoteListLoadBaseOperation : public VNTRemoteListItemsOperation {
public:
    using Date = std::chrono::system_clock::time_point;

    std::optional<Date> lastLoadDate() const;
    void setLastLoadDate(std::optional<Date> date);

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTRemoteListLoadBaseOperation>(); }

private:
    mutable std::mutex mutex_;
    std::optional<Date> lastLoadDate_;
};
