#pragma once

#include <functional>
#include <string>
#include <vector>

#include "appkit/FromInterfaceFile.h"
#include "appkit/Popover.h"
#include "appkit/Rect.h"
#include "appkit/Responder.h"
#include "appkit/SeguePerforming.h"
#include "appkit/Size.h"

namespace kit {

class View;
class Window;

// Manages one view: loads it on first use, hears it appear and disappear, keeps child
// controllers and performs the segues of its storyboard scene. Loading the view runs the
// scene's view loader, tells the objects it made awakeFromNib, performs the embedding
// segues and then viewDidLoad. Its next responder is its view's superview (or the window
// for a content view), and it is its view's next responder. Main thread only.
class ViewController : public Responder, public SeguePerforming {
public:
    // How the controller was made: in code, by an interface file, or by nib name.
    enum class Initializer { Plain, InterfaceFile, NibName };

    ViewController() = default;
    explicit ViewController(FromInterfaceFile) : initializer_(Initializer::InterfaceFile) {}
    ViewController(std::string nibName, std::string nibBundleName)
        : initializer_(Initializer::NibName), nibName_(std::move(nibName)), nibBundleName_(std::move(nibBundleName)) {}

    Initializer initializer() const { return initializer_; }
    const std::string& nibName() const { return nibName_; }
    const std::string& nibBundleName() const { return nibBundleName_; }

    // The view, loaded on first use: loadView, then viewDidLoad.
    Ref<View> view();
    void setView(const Ref<View>& view);
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    // Makes the view with the view loader an interface file set, else an empty view.
    virtual void loadView();
    virtual void viewDidLoad() {}
    using ViewLoader = std::function<Ref<View>(ViewController& controller)>;
    void setViewLoader(ViewLoader loader) { viewLoader_ = std::move(loader); }

    // Appearance: sent when the view comes into a shown window (or its window is shown)
    // and when it leaves it (or its window is ordered out or closed).
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    bool isAppeared() const { return appeared_; }

    // Children.
    const std::vector<Ref<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const Ref<ViewController>& child);
    void insertChildViewController(const Ref<ViewController>& child, std::size_t index);
    void removeChildViewControllerAtIndex(std::size_t index);
    void removeFromParentViewController();
    Ref<ViewController> parentViewController() const { return parent_.lock(); }

    // Presentation: as a sheet on this controller's window, as a modal window, or in a
    // popover. dismissViewController takes a presented controller away again.
    void presentViewControllerAsSheet(const Ref<ViewController>& controller);
    void presentViewControllerAsModalWindow(const Ref<ViewController>& controller);
    void presentViewControllerAsPopover(const Ref<ViewController>& controller, const Rect& positioningRect,
                                        const Ref<View>& positioningView, unsigned preferredEdge,
                                        PopoverBehavior behavior);
    void dismissViewController(const Ref<ViewController>& controller);
    const std::vector<Ref<ViewController>>& presentedViewControllers() const { return presented_; }
    Ref<ViewController> presentingViewController() const { return presenting_.lock(); }

    // Plain state.
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    Ref<Object> representedObject() const { return representedObject_; }
    void setRepresentedObject(const Ref<Object>& object) { representedObject_ = object; }
    // The context of the host that runs an extension around the controller (a share sheet,
    // a mail compose window); none in an application. Hosts set it.
    virtual Ref<Object> extensionContext() const { return extensionContext_; }
    void setExtensionContext(const Ref<Object>& context) { extensionContext_ = context; }
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size) { preferredContentSize_ = size; }

protected:
    Ref<Responder> naturalNextResponder() const override;

private:
    friend class View;
    friend class Window;
    void setAppeared(bool appeared);

    Initializer initializer_ = Initializer::Plain;
    std::string nibName_;
    std::string nibBundleName_;
    Ref<View> view_;
    ViewLoader viewLoader_;
    bool loading_ = false;
    bool appeared_ = false;
    std::vector<Ref<ViewController>> children_;
    WeakRef<ViewController> parent_;
    std::vector<Ref<ViewController>> presented_;
    WeakRef<ViewController> presenting_;
    Ref<Window> presentationWindow_;  // the window a presented controller lives in
    Ref<Popover> presentationPopover_;  // or the popover
    std::string title_;
    Ref<Object> representedObject_;
    Size preferredContentSize_;
    Ref<Object> extensionContext_;
};

}  // namespace kit
