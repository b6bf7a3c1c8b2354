#pragma once

#include "appkit/LayoutConstraint.h"

// Switching a layout constraint with the views it moves laid out inside an animation
// grouping, so that the change animates. Main thread only.
namespace VantoraUtils {

// Both items are laid out (when they need it) inside the grouping.
void activateConstraintAnimatingBothViews(const kit::Ref<kit::LayoutConstraint>& constraint, double duration);
void deactivateConstraintAnimatingBothViews(const kit::Ref<kit::LayoutConstraint>& constraint, double duration);
// Only the second item is laid out inside the grouping.
void activateConstraintAnimatingSecondView(const kit::Ref<kit::LayoutConstraint>& constraint, double duration);
void deactivateConstraintAnimatingSecondView(const kit::Ref<kit::LayoutConstraint>& constraint, double duration);

}  // namespace VantoraUtils
