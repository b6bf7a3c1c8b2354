#pragma once

#include <atomic>
#include <string>
#include <typeinfo>

#include "appkit/ViewController.h"
#include "Utilities/ui/VNTSegueController.h"
#include "Utilities/ui/VNTSegueControllerProtocol.h"

// The base of every view controller of the client's interface. It owns a segue controller
// that keeps the record of which controller embedded which through segues, forwards every
// segue it prepares to that record, hears its root VNTView move between windows and
// superviews, and tracks whether its view is shown. Main thread only.
class VNTViewController : public kit::ViewController, public VNTSegueControllerProtocol {
public:
    using kit::ViewController::ViewController;
    // Makes the segue controller, then runs setup.
    void postInit() override;

    // The identifier under which a scene of the controller class T is looked up in a
    // storyboard: the class's name.
    template <class T = VNTViewController>
    static std::string storyboardID() {
        return className(typeid(T));
    }

    // The extension context of the controller at the top of the segue-parent chain: the
    // segue parent's, else the one the host gave this controller; none.
    kit::Ref<kit::Object> extensionContext() const override;

    kit::Ref<VNTSegueController> segueController() const override { return segueController_; }
    kit::Ref<kit::ViewController> segueParentViewController() const override;

    // Prepares a segue object (through the segue controller) and performs it.
    virtual void performSegue(const kit::Ref<kit::StoryboardSegue>& segue, const kit::Ref<kit::Object>& sender);
    // Sent before a storyboard segue performs; the segue controller classifies it.
    // Subclasses prepare segues in prepareSuperForSegue instead.
    void prepareForSegue(const kit::Ref<kit::StoryboardSegue>& segue, const kit::Ref<kit::Object>& sender) override;
    // Hook: the platform's own preparation here.
    void prepareSuperForSegue(const kit::Ref<kit::StoryboardSegue>& segue,
                              const kit::Ref<kit::Object>& sender) override;
    // Hooks that climb the segue-parent chain; overrides call these first.
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override;
    void disappearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override;
    // An unwind action interface files can name ("prepareForUnwind:").
    virtual void prepareForUnwind(const kit::Ref<kit::StoryboardSegue>& segue);

    void viewDidLoad() override;
    // Hooks, sent by the root VNTView when its window or superview changed.
    virtual void viewDidMoveToWindow() {}
    virtual void viewDidMoveToSuperview() {}

    // Appearance: the platform's calls come in through the forms with an argument, which
    // subclasses override (calling the inherited one).
    void viewWillAppear() override { viewWillAppear(false); }
    void viewDidAppear() override { viewDidAppear(false); }
    void viewDidDisappear() override { viewDidDisappear(false); }
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewDidDisappear(bool animated);
    bool isViewAppeared() const { return viewAppeared_.load(); }

    // Delivers a notice to the user at once, with the default sound; subclasses narrow when.
    virtual void showNotification(const std::string& title, const std::string& message);

protected:
    // Hook, empty here, run once the controller is made; overrides call the inherited one
    // first.
    virtual void setup() {}

private:
    static std::string className(const std::type_info& type);
    void _setup();

    // Made in postInit, before the controller is shared, and never replaced.
    kit::Ref<VNTSegueController> segueController_;
    std::atomic<bool> viewAppeared_{false};
};
