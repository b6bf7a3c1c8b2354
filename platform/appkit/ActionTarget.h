#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "foundation/Object.h"

namespace kit {

// Something that answers actions by name ("logOut:", "copyURL:"). A control sends its
// action to its target, or through the responder chain to the first object that answers
// it; so "does it answer this action" decides where an action goes and whether a menu item
// is enabled. Classes register their actions when they are made; a class may also override
// respondsToAction to answer NO for an action it has (for example while it is unusable).
class ActionTarget {
public:
    using ActionHandler = std::function<void(const Ref<Object>& sender)>;

    virtual ~ActionTarget() = default;

    virtual bool respondsToAction(const std::string& action) const;
    // Runs the action's handler with the sender; answers whether there was one.
    virtual bool performAction(const std::string& action, const Ref<Object>& sender);
    // Whether a menu item or toolbar item that sends one of this object's actions is
    // enabled; none when the object does not decide (the item is then enabled).
    virtual std::optional<bool> validateUserInterfaceItem(const Ref<Object>& item) { return std::nullopt; }

    // The object as an action target, or none when it answers no actions.
    static ActionTarget* from(const Ref<Object>& object);

protected:
    void registerAction(const std::string& action, ActionHandler handler);

private:
    std::map<std::string, ActionHandler> actions_;
};

}  // namespace kit
