#pragma once

#include "appkit/StoryboardSegue.h"

// The identifier of the segue that opens a message of a list, and the keys of its sender.
inline constexpr const char* VNTMessageShowSegueIdentifier = "VNTMessageShowSegue";
inline constexpr const char* VNTMessageShowSegueSenderKey = "VNTMessageShowSegueSenderKey";
inline constexpr const char* VNTMessageShowSegueMessageKey = "VNTMessageShowSegueMessageKey";

// Opens a message of a list in the scene the interface file names; the platform's perform
// only. Main thread only.
class VNTMessageShowSegue : public kit::StoryboardSegue {
public:
    using kit::StoryboardSegue::StoryboardSegue;
};
