#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "appkit/StoryboardSegue.h"

// The base of the client's segues: it keeps the sender it was prepared with and a
// completion that subclasses run once their work, animation included, is done.
class VNTStoryboardSegue : public kit::StoryboardSegue {
public:
    using kit::StoryboardSegue::StoryboardSegue;
    using Completion = std::function<void()>;

    // A segue of the class T that does nothing when performed, with the completion.
    template <class T = VNTStoryboardSegue>
    static kit::Ref<T> segueWithIdentifier(const std::string& identifier, const kit::Ref<kit::Object>& source,
                                           const kit::Ref<kit::Object>& destination, Completion completion) {
        auto segue = kit::make<T>(identifier, source, destination);
        segue->setPerformHandler([] {});
        segue->setCompletion(std::move(completion));
        return segue;
    }

    // Set by the segue controller of the controller that prepares the segue.
    kit::Ref<kit::Object> segueSender() const;
    void setSegueSender(const kit::Ref<kit::Object>& sender);

    const Completion& completion() const { return completion_; }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

protected:
    // Runs the completion when one is set.
    void runCompletion();

private:
    mutable std::mutex senderMutex_;
    kit::Ref<kit::Object> segueSender_;
    Completion completion_;
};
