/*
 * Hands segue work to the segue controller made in postInit and links the root VNTView back to
 * this controller. The forwarding methods use segueController_ unchecked, so postInit has to run
 * before any of them. The appearance methods call the platform's version and keep the flag behind
 * isViewAppeared.
 */
#include "Utilities/ui/VNTViewController.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "appkit/View.h"
#include "services/UserNotification.h"
#include "services/UserNotificationCenter.h"
#include "Utilities/ui/VNTView.h"

void VNTViewController::postInit() {
    kit::ViewController::postInit();
    _setup();
}

void VNTViewController::_setup() {
    // Made before setup() runs, so that a subclass's setup can already use the segue methods.
    segueController_ = VNTSegueController::segueControllerWithController(
        std::static_pointer_cast<kit::ViewController>(shared_from_this()));
    registerAction("prepareForUnwind:", [this](const kit::Ref<kit::Object>& sender) {
        // A sender that is not a segue becomes null here and is passed on as null.
        prepareForUnwind(std::dynamic_pointer_cast<kit::StoryboardSegue>(sender));
    });
    setup();
}

std::string VNTViewController::className(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. On success
    // "3Foo" becomes "Foo"; on failure the raw type name is the answer.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

kit::Ref<kit::Object> VNTViewController::extensionContext() const {
    // Climbs one segue parent at a time: if A embeds B and B embeds C, all of this class, C asks
    // B, B asks A, and A's own context is the answer.
    if (auto parent = segueParentViewController()) {
        return parent->extensionContext();
    }
    return kit::ViewController::extensionContext();
}

kit::Ref<kit::ViewController> VNTViewController::segueParentViewController() const {
    return segueController_->segueParentViewController();
}

void VNTViewController::performSegue(const kit::Ref<kit::StoryboardSegue>& segue, const kit::Ref<kit::Object>& sender) {
    segueController_->performSegue(segue, sender);
}

void VNTViewController::prepareForSegue(const kit::Ref<kit::StoryboardSegue>& segue,
                                        const kit::Ref<kit::Object>& sender) {
    segueController_->prepareForSegue(segue, sender);
}

void VNTViewController::prepareSuperForSegue(const kit::Ref<kit::StoryboardSegue>& segue,
                                             const kit::Ref<kit::Object>& sender) {
    // Names the base class, because a plain prepareForSegue call would go back to the segue
    // controller.
    kit::ViewController::prepareForSegue(segue, sender);
}

void VNTViewController::appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    segueController_->appearingSegue(segue);
}

void VNTViewController::disappearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    segueController_->disappearingSegue(segue);
}

void VNTViewController::prepareForUnwind(const kit::Ref<kit::StoryboardSegue>& segue) { disappearingSegue(segue); }

void VNTViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    // A root view of another class gets no link, so it does not send the two move hooks.
    if (auto root = std::dynamic_pointer_cast<VNTView>(view())) {
        root->setViewController(std::static_pointer_cast<VNTViewController>(shared_from_this()));
    }
}

void VNTViewController::viewWillAppear(bool) {
    kit::ViewController::viewWillAppear();
    // Set on will-appear but cleared on did-disappear, so the flag is also true while the view is
    // coming in or going out.
    viewAppeared_ = true;
}

void VNTViewController::viewDidAppear(bool) { kit::ViewController::viewDidAppear(); }

void VNTViewController::viewDidDisappear(bool) {
    kit::ViewController::viewDidDisappear();
    viewAppeared_ = false;
}

void VNTViewController::showNotification(const std::string& title, const std::string& message) {
    auto notification = kit::make<kit::UserNotification>();
    notification->setTitle(title);
    notification->setInformativeText(message);
    notification->setSoundName(kit::kUserNotificationDefaultSoundName);
    kit::UserNotificationCenter::defaultUserNotificationCenter()->deliverNotification(notification);
}
