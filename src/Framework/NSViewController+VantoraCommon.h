#pragma once

#include "appkit/ViewController.h"

// The target chain as seen from any view controller. Main thread only.
namespace VantoraCommon {

// The controller that receives the task events the controller passes on: a target
// controller's parent when it has one; else the nearest controller up the parent and
// segue-parent chain that takes task events. None when there is none.
kit::Ref<kit::ViewController> nextTargetViewController(const kit::Ref<kit::ViewController>& controller);

}  // namespace VantoraCommon
