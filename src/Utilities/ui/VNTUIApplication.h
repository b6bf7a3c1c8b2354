#pragma once

#include <mutex>
#include <string>

#include "appkit/Application.h"

// The application class of the desktop application: it names the control whose action it is
// dispatching, so that a segue the action triggers can tell which control triggered it.
class VNTUIApplication : public kit::Application {
public:
    // The sender of the action being dispatched; none between dispatches.
    kit::Ref<kit::Object> actionSender() const;

    bool sendAction(const std::string& action, const kit::Ref<kit::Object>& target,
                    const kit::Ref<kit::Object>& sender) override;

private:
    mutable std::mutex senderMutex_;
    kit::Ref<kit::Object> actionSender_;
};
