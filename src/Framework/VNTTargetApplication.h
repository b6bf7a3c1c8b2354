#pragma once

#include <mutex>
#include <vector>

#include "appkit/ApplicationDelegate.h"
#include "appkit/Responder.h"
#include "foundation/OperationQueue.h"

// The base of the application's delegate: the launch hooks, the registry of the operation
// queues that controllers and the application object hold, and the upload folder of the
// remote lists, emptied at every launch. The start-up code installs the delegate on the
// application and then sends willLaunch and didLaunch once, in this order, on the main
// thread.
class VNTTargetApplication : public kit::Responder, public kit::ApplicationDelegate {
public:
    // The application's delegate when it is one of these; none otherwise.
    static kit::Ref<VNTTargetApplication> shared();

    // Hook before launch; empty here.
    virtual void willLaunch() {}
    // Forgets the registered queues, then empties and (re)creates the working folders.
    virtual void didLaunch();
    // Empty the upload folder, keeping it; failures are ignored. Overrides call the base.
    virtual void cleanupFolders();
    // Create the upload folder with its parents when nothing is at its path; failures are
    // ignored. Overrides call the base.
    virtual void createFolders();
    // Hook; empty here.
    virtual void didEnterBackground() {}

    // The queues of the controllers and the application object; the client's sign-out cancels
    // their tasks. Safe from any thread.
    void registerQueue(const kit::Ref<kit::OperationQueue>& queue);
    // Removes every registration of the queue.
    void unregisterQueue(const kit::Ref<kit::OperationQueue>& queue);
    std::vector<kit::Ref<kit::OperationQueue>> queues() const;
    void setQueues(std::vector<kit::Ref<kit::OperationQueue>> queues);

private:
    mutable std::mutex mutex_;
    std::vector<kit::Ref<kit::OperationQueue>> queues_;
};
