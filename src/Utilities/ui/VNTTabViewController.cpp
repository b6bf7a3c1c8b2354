/*
 * Keeps the selection marks in step with the active tab and starts that tab's segue once the view
 * has loaded. Setting the active tab moves only the mark; the scene itself is changed by a segue,
 * which reports the new tab and controller back through the setters.
 */
#include "Utilities/ui/VNTTabViewController.h"

void VNTTabViewController::setActiveTab(const kit::Ref<VNTTabView>& tab) {
    // Setting the same tab again, or null over null, changes nothing.
    if (tab == activeTab_) {
        return;
    }
    if (activeTab_) {
        activeTab_->setSelected(false);
    }
    activeTab_ = tab;
    if (activeTab_) {
        activeTab_->setSelected(true);
    }
}

kit::Ref<kit::ViewController> VNTTabViewController::activeController() const {
    std::lock_guard lock(mutex_);
    return activeController_;
}

void VNTTabViewController::setActiveController(const kit::Ref<kit::ViewController>& controller) {
    std::lock_guard lock(mutex_);
    activeController_ = controller;
}

kit::Ref<kit::View> VNTTabViewController::containerView() const {
    std::lock_guard lock(mutex_);
    return containerView_;
}

void VNTTabViewController::setContainerView(const kit::Ref<kit::View>& view) {
    std::lock_guard lock(mutex_);
    containerView_ = view;
}

void VNTTabViewController::viewDidLoad() {
    VNTViewController::viewDidLoad();
    // Without an active tab or a segue name no segue starts here. The tab goes along as the
    // sender, which a tab segue needs to find its tab.
    if (activeTab_ && !activeTab_->segueName().empty()) {
        performSegueWithIdentifier(activeTab_->segueName(), activeTab_);
    }
}
