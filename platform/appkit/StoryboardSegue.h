#pragma once

#include <functional>
#include <string>

#include "foundation/Object.h"

namespace kit {

// A transition from a source controller to a destination controller, made by a storyboard
// (or in code) and performed once it was prepared. Subclasses give the transition its
// behaviour by overriding perform; the plain segue runs its perform handler.
class StoryboardSegue : public Object {
public:
    StoryboardSegue(std::string identifier, Ref<Object> source, Ref<Object> destination)
        : identifier_(std::move(identifier)), source_(std::move(source)), destination_(std::move(destination)) {}

    static Ref<StoryboardSegue> segueWithIdentifier(const std::string& identifier, const Ref<Object>& source,
                                                    const Ref<Object>& destination,
                                                    std::function<void()> performHandler);

    const std::string& identifier() const { return identifier_; }
    virtual Ref<Object> sourceController() const { return source_; }
    Ref<Object> destinationController() const { return destination_; }

    virtual void perform();
    void setPerformHandler(std::function<void()> handler) { performHandler_ = std::move(handler); }

private:
    std::string identifier_;
    Ref<Object> source_;
    Ref<Object> destination_;
    std::function<void()> performHandler_;
};

// Makes a segue object of a class; storyboards declare their segues' classes with it.
using SegueFactory = std::function<Ref<StoryboardSegue>(const std::string& identifier, const Ref<Object>& source,
                                                         const Ref<Object>& destination)>;

// The factory of a segue class whose constructor takes (identifier, source, destination).
template <class T>
SegueFactory segueClass() {
    return [](const std::string& identifier, const Ref<Object>& source, const Ref<Object>& destination) {
        return std::static_pointer_cast<StoryboardSegue>(make<T>(identifier, source, destination));
    };
}

}  // namespace kit
