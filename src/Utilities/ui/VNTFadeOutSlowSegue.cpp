/*
 * Starts the fade and hands it to removeAfter, which takes care of the removal.
 */
#include "Utilities/ui/VNTFadeOutSlowSegue.h"

#include "Utilities/ui/NSView+VantoraUtils.h"

void VNTFadeOutSlowSegue::perform() { removeAfter(VantoraUtils::fadeOutSlow(sourceView())); }
