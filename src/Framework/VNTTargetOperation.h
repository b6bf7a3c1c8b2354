#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Framework/VNTApiOperationProtocol.h"
#include "Framework/VNTTargetViewController.h"
#include "Utilities/VNTOperation.h"

// One user-level task made of API requests. On its worker thread it runs the requests one
// after another on the API queue, waiting for each; it maps their transfer progress onto
// its own and reports its life to its target controller on the main thread. A failed task's
// error names the task and carries a retry that queues a fresh copy.
class VNTTargetOperation : public VNTOperation {
public:
    using Block = std::function<void()>;
    using ApiOperation = kit::Ref<VNTApiOperationProtocol>;

    // Every copy is a new instance of the task's own class.
    kit::Ref<VNTTargetOperation> copy() const;
    kit::Ref<VNTTargetOperation> copyWithoutOperations() const;
    kit::Ref<VNTTargetOperation> copyForReload() const;
    kit::Ref<VNTTargetOperation> copyForRetry() const;
    // Hooks of the copies; overrides call the base first.
    virtual void prepareCopy(const VNTTargetOperation& source);
    virtual void prepareRetryCopy(const VNTTargetOperation& source) {}
    virtual void prepareCopyOperations(const VNTTargetOperation& source);

    kit::Ref<VNTTargetViewController> targetControllerNoNil() const;
    std::vector<ApiOperation> operations() const;
    std::vector<double> operationsWeights() const;
    // The requests and their weights as one snapshot, index for index, whatever is added or
    // removed meanwhile.
    std::pair<std::vector<ApiOperation>, std::vector<double>> operationsAndWeights() const;
    void addOperation(const ApiOperation& operation);
    void addOperation(const ApiOperation& operation, double progressWeight);
    void removeAllOperations();

    // The block that puts a fresh copy of the task on the queue running it now; the copy is
    // queued once however often the block runs.
    Block retryRecovery();
    // Runs after every request succeeded; an error it answers fails the task.
    virtual kit::Ref<kit::Error> validateResult() { return nullptr; }

    void validate() override;
    void mainSafe() override;
    void end() override;

    // Sent by the target queue when the task is added.
    virtual void operationEnqueued();
    // The events, on the main thread.
    virtual void operationSuccessful();
    virtual void operationPartSuccessful(const ApiOperation& operation) {}
    virtual void operationProgress();
    virtual void operationCancelled();
    virtual void operationFailed();
    virtual void operationCompleted();

    void cancel() override;
    void setErrorFromOperations();
    void _presentError();

    std::set<std::string> tags() const;
    void setTags(std::set<std::string> tags);
    ApiOperation failedOperation() const;
    void setFailedOperation(ApiOperation operation);
    kit::Ref<VNTTargetViewController> targetController() const;
    void setTargetController(const kit::Ref<VNTTargetViewController>& controller);
    kit::Ref<VNTTargetViewController> targetControllerStrong() const;
    bool reload() const { return reload_.load(); }
    bool done() const { return done_.load(); }
    void setProgress(Block block);
    void setSuccess(Block block);
    void setFail(Block block);
    void setOnCancel(Block block);
    void setCompletion(Block block);

protected:
    // Makes an empty task of the same class; every subclass answers its own class.
    virtual kit::Ref<VNTTargetOperation> newInstance() const;

private:
    void mapRequestProgress(const kit::Ref<kit::Progress>& requestProgress, double weight);
    void reportProgress();
    Block block(const Block& member) const;
    void storeBlock(Block& member, Block block);
    void setTargetControllerStrong(kit::Ref<VNTTargetViewController> controller);

    mutable std::mutex mutex_;
    std::vector<ApiOperation> operations_;
    std::vector<double> weights_;
    std::set<std::string> tags_;
    ApiOperation failedOperation_;
    kit::WeakRef<VNTTargetViewController> targetController_;
    kit::Ref<VNTTargetViewController> targetControllerStrong_;
    Block progress_, success_, fail_, onCancel_, completion_;
    std::atomic<bool> reload_{false};
    std::atomic<bool> done_{false};
    // Units of the task's progress that finished requests have earned so far.
    std::atomic<double> progressBase_{0.0};
};
