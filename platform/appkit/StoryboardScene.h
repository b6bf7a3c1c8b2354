#pragma once

#include <string>
#include <vector>

#include "appkit/SegueDeclaration.h"
#include "foundation/Object.h"

namespace kit {

class Storyboard;

// One instance of a storyboard scene, handed to the scene's factory: it keeps the objects
// the factory and its view loader make (the controller excepted, which the caller holds),
// tells them awakeFromNib once the scene is connected, and holds the scene's segues.
class StoryboardScene : public Object {
public:
    StoryboardScene(Ref<Storyboard> storyboard, std::string identifier)
        : storyboard_(std::move(storyboard)), identifier_(std::move(identifier)) {}

    Ref<Storyboard> storyboard() const { return storyboard_; }
    const std::string& identifier() const { return identifier_; }

    // Keeps an object of the scene alive with the scene, and marks it for awakeFromNib.
    template <class T>
    Ref<T> keep(Ref<T> object) {
        keepObject(object);
        return object;
    }
    void keepObject(const Ref<Object>& object);
    const std::vector<Ref<Object>>& objects() const { return objects_; }
    // Tells each object made since the last call awakeFromNib, in the order they were kept.
    void awakeObjects();

    void declareSegue(SegueDeclaration segue) { segues_.push_back(std::move(segue)); }
    const std::vector<SegueDeclaration>& segues() const { return segues_; }
    // The segue with the identifier; none when the scene has none.
    const SegueDeclaration* segueNamed(const std::string& identifier) const;

private:
    friend class Storyboard;
    void release(const Object* object);

    Ref<Storyboard> storyboard_;
    std::string identifier_;
    std::vector<Ref<Object>> objects_;
    std::vector<WeakRef<Object>> toAwake_;
    std::vector<SegueDeclaration> segues_;
};

}  // namespace kit
