#pragma once

#include <mutex>

#include "Common/API/Message/VNTMessageList.h"
#include "Common/API/VNTCommonLoadOperation.h"

// The load of a message list: the newest 20 messages first, then the whole list (a reload asks
// only for the whole list). Which list is loaded is `loadClass`, set on the list's prototype
// and taken by every copy; without one nothing is requested.
class VNTMessageListOperation : public VNTCommonLoadOperation {
public:
    virtual VNTMessageList::Class loadClass() const;
    void setLoadClass(VNTMessageList::Class loadClass);

    void setupAPI() override;
    void prepareCopy(const VNTTargetOperation& source) override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTMessageListOperation>(); }

private:
    mutable std::mutex mutex_;
    VNTMessageList::Class loadClass_ = nullptr;
};
