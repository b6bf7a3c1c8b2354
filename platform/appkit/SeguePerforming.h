#pragma once

#include <string>

#include "appkit/StoryboardScene.h"
#include "appkit/StoryboardSegue.h"
#include "foundation/Object.h"

namespace kit {

class Storyboard;

// A controller that takes part in segues: it performs the segues its storyboard scene
// declares and prepares every segue that leaves it.
class SeguePerforming {
public:
    virtual ~SeguePerforming() = default;

    // Makes the declared segue and its destination, asks shouldPerformSegueWithIdentifier,
    // prepares it (prepareForSegue) and performs it. Answers whether it was performed: NO
    // for an identifier the scene does not declare, a destination that cannot be made or a
    // refusal.
    bool performSegueWithIdentifier(const std::string& identifier, const Ref<Object>& sender);
    virtual bool shouldPerformSegueWithIdentifier(const std::string& identifier, const Ref<Object>& sender) {
        return true;
    }
    virtual void prepareForSegue(const Ref<StoryboardSegue>& segue, const Ref<Object>& sender) {}

    // The scene the controller was made from; none for a controller made in code.
    Ref<StoryboardScene> storyboardScene() const { return scene_; }
    Ref<Storyboard> storyboard() const;
    void setStoryboardScene(const Ref<StoryboardScene>& scene) { scene_ = scene; }

protected:
    // Performs a declared segue (also one without identifier, such as an embedding).
    bool performDeclaredSegue(const SegueDeclaration& declaration, const Ref<Object>& sender);
    // Performs the embedding segues of the scene; a view controller does so while its view
    // loads.
    void performEmbedSegues();

private:
    Ref<StoryboardScene> scene_;
};

}  // namespace kit
