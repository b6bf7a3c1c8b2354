/*
 * Keeps the list of operation queues behind one mutex and prepares the temporary upload folder at
 * launch. didLaunch clears the list first, so a queue registered before it is forgotten, then
 * empties the folder and creates it if needed. Without a folder URL both folder steps do nothing.
 */
#include "Framework/VNTTargetApplication.h"

#include <algorithm>

#include "appkit/Application.h"
#include "foundation/FileManager.h"
#include "Framework/NSURL+PathRemoteList.h"
#include "Utilities/NSFileManager+VantoraUtils.h"

kit::Ref<VNTTargetApplication> VNTTargetApplication::shared() {
    // The cast gives null when the delegate is of another class, so callers have to check the
    // result.
    return std::dynamic_pointer_cast<VNTTargetApplication>(kit::Application::shared()->delegate());
}

void VNTTargetApplication::didLaunch() {
    setQueues({});
    cleanupFolders();
    createFolders();
}

void VNTTargetApplication::cleanupFolders() {
    // Temporary copies left by an earlier run go; the folder stays.
    if (const auto folder = Path::remoteListUploadTempDirectory()) {
        VantoraUtils::cleanupDirectoryAtPath(*kit::FileManager::defaultManager(), folder->path(), nullptr);
    }
}

void VNTTargetApplication::createFolders() {
    if (const auto folder = Path::remoteListUploadTempDirectory()) {
        VantoraUtils::createDirectoryIfNeededAtPath(*kit::FileManager::defaultManager(), folder->path(), true,
                                                    nullptr);
    }
}

void VNTTargetApplication::registerQueue(const kit::Ref<kit::OperationQueue>& queue) {
    if (!queue) {
        return;
    }
    std::lock_guard lock(mutex_);
    // Duplicates are kept: a queue registered twice is listed twice until one unregisterQueue call
    // erases both entries.
    queues_.push_back(queue);
}

void VNTTargetApplication::unregisterQueue(const kit::Ref<kit::OperationQueue>& queue) {
    std::lock_guard lock(mutex_);
    std::erase(queues_, queue);
}

std::vector<kit::Ref<kit::OperationQueue>> VNTTargetApplication::queues() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so a caller can walk it without the lock while other threads register
    // queues.
    return queues_;
}

void VNTTargetApplication::setQueues(std::vector<kit::Ref<kit::OperationQueue>> queues) {
    std::lock_guard lock(mutex_);
    queues_ = std::move(queues);
}
