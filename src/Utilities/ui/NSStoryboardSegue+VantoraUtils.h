#pragma once

#include "appkit/StoryboardSegue.h"

// Readers of any storyboard segue. Main thread only.
namespace VantoraUtils {

kit::Ref<kit::Object> sourceViewController(const kit::Ref<kit::StoryboardSegue>& segue);
kit::Ref<kit::Object> destinationViewController(const kit::Ref<kit::StoryboardSegue>& segue);
// The sender a client segue was prepared with; for another segue, the control whose action
// the application is dispatching (when the application is a VNTUIApplication); none.
kit::Ref<kit::Object> segueSender(const kit::Ref<kit::StoryboardSegue>& segue);

}  // namespace VantoraUtils
