/*
 * Hands the pop-out animation to removeAfter, so the removal waits for its end.
 */
#include "Utilities/ui/VNTPopOutFastSegue.h"

#include "Utilities/ui/NSView+VantoraUtils.h"

void VNTPopOutFastSegue::perform() { removeAfter(VantoraUtils::popOutFast(sourceView())); }
