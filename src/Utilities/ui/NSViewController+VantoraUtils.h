#pragma once

#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/WindowController.h"

// Look-ups and small steps on any view controller. Main thread only.
namespace VantoraUtils {

// The top of the parent chain; the controller itself when it has no parent.
kit::Ref<kit::ViewController> ancestorViewController(const kit::Ref<kit::ViewController>& controller);
// The parent; else, for a controller of this system, its segue parent; else none.
kit::Ref<kit::ViewController> anyParentViewController(const kit::Ref<kit::ViewController>& controller);
// The first window controller on the responder chain from the controller; none.
kit::Ref<kit::WindowController> windowController(const kit::Ref<kit::ViewController>& controller);
// Adds the child unless the controller already is its parent.
void addChildViewControllerIfNo(const kit::Ref<kit::ViewController>& controller,
                                const kit::Ref<kit::ViewController>& child);
// Focus moves to the text field after the view (see the view helpers).
bool becomeFirstResponderNextTextField(const kit::Ref<kit::ViewController>& controller,
                                       const kit::Ref<kit::View>& view);
bool becomeFirstResponderNextTextFieldRecursively(const kit::Ref<kit::ViewController>& controller,
                                                  const kit::Ref<kit::View>& view);

}  // namespace VantoraUtils
