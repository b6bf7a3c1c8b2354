#pragma once

#include "appkit/SegueDeclaration.h"

// The embedding segues of the desktop compose scenes.
namespace DesktopScene {

// Embeds the destination scene, through a segue of the class (the plain segue for none), in
// the view of the source's view that has the tag.
kit::SegueDeclaration embedding(kit::SegueFactory segueClass, const char* destination, long containerTag);

}  // namespace DesktopScene
