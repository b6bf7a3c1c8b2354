/*
 * Performs the segues that a storyboard scene declares. A segue is either asked for by identifier,
 * which shouldPerformSegueWithIdentifier may refuse, or embedded through performEmbedSegues; both
 * paths meet in performDeclaredSegue. That method creates the destination controller and the segue
 * object, gives the segue the behaviour of its kind, lets the source prepare and then performs it.
 * An object without a scene performs nothing.
 */
#include "appkit/SeguePerforming.h"

#include "appkit/Popover.h"
#include "appkit/Storyboard.h"
#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"
#include "appkit/WindowController.h"

namespace kit {
namespace {

// The behaviour of a segue of a built-in kind.
std::function<void()> kindBehaviour(const SegueDeclaration& declaration, const Ref<Object>& source,
                                    const Ref<Object>& destination) {
    // Either cast gives null when the object is not a view controller, such as a window
    // controller, so the closures below check before use.
    auto sourceController = std::dynamic_pointer_cast<ViewController>(source);
    auto destinationController = std::dynamic_pointer_cast<ViewController>(destination);
    switch (declaration.kind) {
        case SegueKind::Show:
            // The closures capture references by value, which keeps the controllers alive for as
            // long as the segue holds its handler.
            return [destination, destinationController] {
                // A window controller brings its own window; a plain view controller gets a new
                // one made around it.
                if (auto windowController = std::dynamic_pointer_cast<WindowController>(destination)) {
                    windowController->showWindow();
                } else if (destinationController) {
                    Window::windowWithContentViewController(destinationController)->makeKeyAndOrderFront();
                }
            };
        case SegueKind::Modal:
            return [sourceController, destinationController] {
                if (sourceController) {
                    sourceController->presentViewControllerAsModalWindow(destinationController);
                }
            };
        case SegueKind::Sheet:
            return [sourceController, destinationController] {
                if (sourceController) {
                    sourceController->presentViewControllerAsSheet(destinationController);
                }
            };
        case SegueKind::Popover: {
            // Copied out of the declaration, so the closure does not depend on the declaration
            // still existing when it runs.
            auto anchor = declaration.anchorView;
            unsigned edge = declaration.preferredEdge;
            auto behavior = declaration.transient ? PopoverBehavior::Transient : PopoverBehavior::ApplicationDefined;
            return [sourceController, destinationController, anchor, edge, behavior] {
                if (!sourceController || !destinationController) {
                    return;
                }
                // Without an anchor function the popover points at the source's whole view; an
                // anchor function that returns null means no popover.
                auto view = anchor ? anchor(sourceController) : sourceController->view();
                if (view) {
                    sourceController->presentViewControllerAsPopover(destinationController, view->bounds(), view,
                                                                     edge, behavior);
                }
            };
        }
        case SegueKind::Embed: {
            auto container = declaration.anchorView;
            return [sourceController, destinationController, container] {
                if (!sourceController || !destinationController) {
                    return;
                }
                auto into = container ? container(sourceController) : sourceController->view();
                if (!into) {
                    return;
                }
                // The parent link is made before the child's view is asked for and inserted, so
                // the child already has its parent at that time.
                sourceController->addChildViewController(destinationController);
                auto view = destinationController->view();
                // The view fills the container now, and the mask lets it follow later size
                // changes.
                view->setFrame(into->bounds());
                view->setAutoresizingMask(kViewWidthSizable | kViewHeightSizable);
                into->addSubview(view);
            };
        }
        case SegueKind::Custom:
            break;
    }
    // A null behaviour leaves the segue object with its own perform.
    return nullptr;
}

}  // namespace

Ref<Storyboard> SeguePerforming::storyboard() const { return scene_ ? scene_->storyboard() : nullptr; }

bool SeguePerforming::performSegueWithIdentifier(const std::string& identifier, const Ref<Object>& sender) {
    const SegueDeclaration* declaration = scene_ ? scene_->segueNamed(identifier) : nullptr;
    // An unknown identifier returns first, so shouldPerformSegueWithIdentifier is asked only about
    // segues the scene declares.
    if (!declaration || !shouldPerformSegueWithIdentifier(identifier, sender)) {
        return false;
    }
    return performDeclaredSegue(*declaration, sender);
}

bool SeguePerforming::performDeclaredSegue(const SegueDeclaration& declaration, const Ref<Object>& sender) {
    // This class is not itself an Object, so the cast goes across to the Object part of the full
    // class; the segue needs a shared reference to its source.
    auto* self = dynamic_cast<Object*>(this);
    if (!self || !scene_) {
        return false;
    }
    auto source = self->shared_from_this();
    // An empty storyboard name means the scene's own storyboard; a given name is looked up with
    // the same bundle key as that one.
    auto board = declaration.destinationStoryboard.empty()
                     ? scene_->storyboard()
                     : Storyboard::storyboardWithName(declaration.destinationStoryboard, scene_->storyboard()->bundleKey());
    auto destination = board ? board->instantiateControllerWithIdentifier(declaration.destination) : nullptr;
    if (!destination) {
        return false;
    }
    auto segue = declaration.segueClass ? declaration.segueClass(declaration.identifier, source, destination)
                                        : make<StoryboardSegue>(declaration.identifier, source, destination);
    // A segue class may return null, which ends the attempt before the source is told to prepare.
    if (!segue) {
        return false;
    }
    if (auto behaviour = kindBehaviour(declaration, source, destination)) {
        segue->setPerformHandler(std::move(behaviour));
    }
    // Comes before perform, so the source can still set up the destination before it is shown or
    // embedded.
    prepareForSegue(segue, sender);
    segue->perform();
    return true;
}

void SeguePerforming::performEmbedSegues() {
    if (!scene_) {
        return;
    }
    // A copy: performing may not change the list, but the scene must outlive the loop.
    auto scene = scene_;
    for (const auto& declaration : scene->segues()) {
        // Embedding goes straight to performDeclaredSegue: shouldPerformSegueWithIdentifier is not
        // asked, and prepareForSegue receives a null sender.
        if (declaration.kind == SegueKind::Embed) {
            performDeclaredSegue(declaration, nullptr);
        }
    }
}

}  // namespace kit
