/*
 * Tracks upload operations by their status, then hands every operation on, uploads or not.
 */
#include "Framework/RemoteList/VNTRemoteListStorageState.h"

#include <algorithm>

#include "Framework/RemoteList/VNTRemoteListItemOperation.h"

void VNTRemoteListStorageState::changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) {
    if (operation && operation->operationName() == "Upload") {
        const auto status = operation->status();
        std::lock_guard lock(mutex_);
        // Found by reference, so an upload reported as waiting and later as started keeps its one
        // entry and its place in the order.
        auto found = std::find(uploadOperations_.begin(), uploadOperations_.end(), operation);
        if (status == VNTOperation::kStatusWaiting || status == VNTOperation::kStatusStarted) {
            if (found == uploadOperations_.end()) {
                uploadOperations_.push_back(operation);
            }
        } else if (found != uploadOperations_.end()) {
            // Any status other than waiting or started ends the tracking.
            uploadOperations_.erase(found);
        }
    }
    // Forwarded after the lock is released, so later adapters can read uploadOperations() and find
    // it up to date.
    VNTRemoteListStorageAdapterChain::changeWithItemOperation(operation);
}

std::vector<kit::Ref<VNTRemoteListItemOperation>> VNTRemoteListStorageState::uploadOperations() const {
    std::lock_guard lock(mutex_);
    return uploadOperations_;
}
