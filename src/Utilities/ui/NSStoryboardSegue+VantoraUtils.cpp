/*
 * Reads the controllers and the sender of a segue. The sender comes from the segue itself when its
 * class carries one, otherwise from the application object.
 */
#include "Utilities/ui/NSStoryboardSegue+VantoraUtils.h"

#include "Utilities/ui/VNTStoryboardSegue.h"
#include "Utilities/ui/VNTUIApplication.h"

namespace VantoraUtils {

kit::Ref<kit::Object> sourceViewController(const kit::Ref<kit::StoryboardSegue>& segue) {
    return segue ? segue->sourceController() : nullptr;
}

kit::Ref<kit::Object> destinationViewController(const kit::Ref<kit::StoryboardSegue>& segue) {
    return segue ? segue->destinationController() : nullptr;
}

kit::Ref<kit::Object> segueSender(const kit::Ref<kit::StoryboardSegue>& segue) {
    // A null segue fails this cast as well, so it still gets the application's sender, while the
    // two controller readers answer none for it.
    if (auto own = std::dynamic_pointer_cast<VNTStoryboardSegue>(segue)) {
        return own->segueSender();
    }
    if (auto application = std::dynamic_pointer_cast<VNTUIApplication>(kit::Application::shared())) {
        return application->actionSender();
    }
    return nullptr;
}

}  // namespace VantoraUtils
