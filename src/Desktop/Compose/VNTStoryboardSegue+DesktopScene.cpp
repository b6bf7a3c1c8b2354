/*
 * Builds the declaration of an embedding segue without touching a view: the container is looked up
 * when the anchor block is called with a source controller.
 */
#include "Desktop/Compose/VNTStoryboardSegue+DesktopScene.h"

#include "appkit/View.h"
#include "appkit/ViewController.h"

namespace DesktopScene {

kit::SegueDeclaration embedding(kit::SegueFactory segueClass, const char* destination, long containerTag) {
    kit::SegueDeclaration embed;
    embed.kind = kit::SegueKind::Embed;
    embed.segueClass = std::move(segueClass);
    embed.destination = destination;
    // The tag is captured by value because the block outlives this call; a source of another class
    // yields null.
    embed.anchorView = [containerTag](const kit::Ref<kit::Object>& source) -> kit::Ref<kit::View> {
        auto controller = std::dynamic_pointer_cast<kit::ViewController>(source);
        return controller ? controller->view()->viewWithTag(containerTag) : nullptr;
    };
    return embed;
}

}  // namespace DesktopScene
