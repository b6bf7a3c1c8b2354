#pragma once

#include <functional>
#include <string>

#include "appkit/Rect.h"
#include "appkit/StoryboardSegue.h"

namespace kit {

class View;

// What a segue of a storyboard scene does when it is performed.
enum class SegueKind {
    Custom,   // the segue class's own perform
    Show,     // shows a window controller's window, or the controller in a window of its own
    Modal,    // presents the destination as a modal window of the source
    Sheet,    // presents the destination as a sheet on the source's window
    Popover,  // presents the destination in a popover next to a view of the source
    Embed,    // puts the destination into a container view of the source when its view loads
};

// A segue as a scene declares it.
struct SegueDeclaration {
    std::string identifier;
    SegueKind kind = SegueKind::Custom;
    // The class of the segue object; the plain segue when unset (required for Custom).
    SegueFactory segueClass;
    // The scene of the destination, in this storyboard or in the named one of the bundle.
    std::string destination;
    std::string destinationStoryboard;
    // Embed: the view of the source that receives the destination's view.
    // Popover: the view the popover points at.
    std::function<Ref<View>(const Ref<Object>& source)> anchorView;
    // Popover: the edge of the anchor view and whether a click outside closes it.
    unsigned preferredEdge = 1;  // the minimum-y edge
    bool transient = true;
};

}  // namespace kit
