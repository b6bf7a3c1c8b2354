// A small interface built the way the client's interface files are: scenes registered as
// factories of a storyboard, loaded, shown in a window and driven by the events a user
// would make. The main scene shows a details scene that pops in over it; the details
// scene's Close button pops it out again through an unwind segue to itself.

#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/Button.h"
#include "appkit/Event.h"
#include "appkit/Storyboard.h"
#include "appkit/TextField.h"
#include "Utilities/ui/VNTPopInFastSegue.h"
#include "Utilities/ui/VNTPopOutFastSegue.h"
#include "Utilities/ui/VNTView.h"
#include "Utilities/ui/VNTViewController.h"

namespace {

// This name and the next together identify the storyboard. Registering, loading and unregistering
// must use the same pair.
const std::string kBundle = "com.example.sample-interface";
const std::string kStoryboard = "Sample";

// The main scene: a "Show details" button; it hears the segue hooks of the scenes it shows.
class SampleMainController : public VNTViewController {
public:
    using VNTViewController::VNTViewController;
    // This stays empty until the view loader has run, so it can be used once the view is loaded.
    kit::Ref<kit::Button> showButton;  // outlet
    // Records the segue hooks and the completion in the order they happen, which is what the test
    // compares.
    std::vector<std::string> log;

    void setup() override {
        VNTViewController::setup();
        // The action name must match the one the view loader gives the button, and the segue name
        // must match the one declared on the scene.
        registerAction("showDetails:", [this](const kit::Ref<kit::Object>& sender) {
            performSegueWithIdentifier("showDetails", sender);
        });
    }
    void prepareSuperForSegue(const kit::Ref<kit::StoryboardSegue>& segue, const kit::Ref<kit::Object>& sender) override {
        VNTViewController::prepareSuperForSegue(segue, sender);
        // The completion belongs to VNTStoryboardSegue, so a segue of another kind passes through
        // without a log entry. It is set while the segue is being prepared, before the animation
        // it reports on can end.
        if (auto shown = std::dynamic_pointer_cast<VNTStoryboardSegue>(segue)) {
            shown->setCompletion([this] { log.push_back("details shown"); });
        }
    }
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override {
        VNTViewController::appearingSegue(segue);
        log.push_back("appearing " + segue->identifier());
    }
    void disappearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override {
        VNTViewController::disappearingSegue(segue);
        // This is logged when the details scene starts to go: the test finds the entry while that
        // scene is still a child.
        log.push_back("disappearing");
    }
};

// The details scene: a label and a Close button that pops the scene out.
class SampleDetailsController : public VNTViewController {
public:
    using VNTViewController::VNTViewController;
    kit::Ref<kit::TextField> label;     // outlet
    kit::Ref<kit::Button> closeButton;  // outlet

    void setup() override {
        VNTViewController::setup();
        // The unwind segue is built in code and not declared in the storyboard. The details scene
        // is both its destination and its source, and the source has to be set before the segue is
        // performed.
        registerAction("close:", [this](const kit::Ref<kit::Object>& sender) {
            auto self = shared_from_this();
            auto close = VNTStoryboardUnwindSegue::unwindSegueWithDestination<VNTPopOutFastSegue>(self);
            close->setSourceControllerOutlet(self);
            performSegue(close, sender);
        });
    }
};

// The scenes use layer-backed roots because the pop-in scales the layer, and the test reads the
// final scale from it.
kit::Ref<VNTView> layerBackedView(kit::Rect frame) {
    auto view = kit::make<VNTView>(frame);
    view->setWantsLayer(true);
    return view;
}

// Stores factories and creates no controllers yet: "Main" is built when the fixture asks for the
// initial scene, and "Details" is left for the segue that shows it.
void registerSampleStoryboard() {
    kit::Storyboard::registerScene(kBundle, kStoryboard, "Main", [](const kit::Ref<kit::StoryboardScene>& scene) {
        auto main = kit::make<SampleMainController>(kit::fromInterfaceFile);
        main->setViewLoader([](kit::ViewController& c) {
            // The loader receives the base type. The cast holds because this loader is set on a
            // SampleMainController and nothing else.
            auto& controller = static_cast<SampleMainController&>(c);
            auto root = layerBackedView({0, 0, 320, 200});
            // The button needs a shared reference to its target. That works here because the
            // controller is already owned by one when its view is loaded; in its constructor it
            // would fail.
            controller.showButton = kit::Button::buttonWithTitle("Show details", controller.shared_from_this(),
                                                                 "showDetails:");
            controller.showButton->setFrame({10, 10, 120, 30});
            root->addSubview(controller.showButton);
            return root;
        });
        // Links the two scenes by name: the destination must be the name under which the other
        // scene is registered below, and the class decides how it appears.
        kit::SegueDeclaration showDetails;
        showDetails.identifier = "showDetails";
        showDetails.segueClass = kit::segueClass<VNTPopInFastSegue>();
        showDetails.destination = "Details";
        scene->declareSegue(showDetails);
        return main;
    });
    kit::Storyboard::registerScene(kBundle, kStoryboard, "Details", [](const kit::Ref<kit::StoryboardScene>&) {
        auto details = kit::make<SampleDetailsController>(kit::fromInterfaceFile);
        details->setViewLoader([](kit::ViewController& c) {
            auto& controller = static_cast<SampleDetailsController&>(c);
            // The root starts smaller than its contents: the label sits at y = 150 and the button
            // at x = 200. They fit once the segue gives it the main view's bounds of 320 by 200,
            // so the Close button can be clicked only after that.
            auto root = layerBackedView({0, 0, 100, 100});
            controller.label = kit::TextField::labelWithString("Details");
            controller.label->setFrame({10, 150, 200, 20});
            root->addSubview(controller.label);
            controller.closeButton = kit::Button::buttonWithTitle("Close", controller.shared_from_this(), "close:");
            controller.closeButton->setFrame({200, 10, 100, 30});
            root->addSubview(controller.closeButton);
            return root;
        });
        return details;
    });
    kit::Storyboard::setInitialScene(kBundle, kStoryboard, "Main");
}

class SampleInterfaceTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        vnt::testing::ManualClockTest::SetUp();
        // The scenes must be registered before the storyboard is asked for its initial controller.
        registerSampleStoryboard();
        main = std::dynamic_pointer_cast<SampleMainController>(
            kit::Storyboard::storyboardWithName(kStoryboard, kBundle)->instantiateInitialController());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use main
        // without checking it.
        ASSERT_NE(main, nullptr);
        window = kit::Window::windowWithContentViewController(main);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override {
        // The registration outlives a single test, so it is removed here and SetUp can register
        // the scenes afresh.
        kit::Storyboard::unregisterStoryboard(kBundle, kStoryboard);
        vnt::testing::ManualClockTest::TearDown();
    }

    // A click at the centre of a view, as the event stream would deliver it.
    void click(const kit::Ref<kit::View>& view) {
        // Converting to no view gives window coordinates, which mouse events need. This works for
        // a view at any depth.
        kit::Rect frame = view->convertRectToView(view->bounds(), nullptr);
        kit::Point centre{frame.midX(), frame.midY()};
        window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {centre}));
        window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseUp, window, {centre}));
    }
    // Looks at the first child alone. The answer is null when there is no child, and also when
    // that child is of another class.
    kit::Ref<SampleDetailsController> details() const {
        return main->childViewControllers().empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<SampleDetailsController>(main->childViewControllers()[0]);
    }

    kit::Ref<SampleMainController> main;
    kit::Ref<kit::Window> window;
};

TEST_F(SampleInterfaceTest, DetailsPopInOverTheMainSceneAndPopOutOnClose) {
    EXPECT_EQ(window->contentView(), main->view());
    EXPECT_TRUE(main->isViewAppeared());
    EXPECT_EQ(details(), nullptr);

    // The click leads through the button's action to the segue, which adds the child before the
    // click returns. The animation then waits for the clock, so the log has no "details shown"
    // entry yet.
    click(main->showButton);
    // Holding this reference keeps the controller alive after the main scene drops it, so its
    // final state can still be checked.
    auto shown = details();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->segueParentViewController(), main);
    EXPECT_EQ(shown->view()->superview(), main->view());
    EXPECT_EQ(shown->view()->frame(), main->view()->bounds());
    EXPECT_TRUE(shown->isViewAppeared());
    EXPECT_EQ(main->log, std::vector<std::string>{"appearing showDetails"});

    advance(0.25);  // the pop-in has run
    EXPECT_EQ(main->log, (std::vector<std::string>{"appearing showDetails", "details shown"}));
    EXPECT_DOUBLE_EQ(shown->view()->layer()->transform().scaleX, 1.0);

    click(shown->closeButton);
    EXPECT_EQ(main->log.back(), "disappearing");
    EXPECT_EQ(details(), shown);  // still popping out
    advance(0.25);
    EXPECT_EQ(details(), nullptr);
    EXPECT_EQ(shown->view()->superview(), nullptr);
    EXPECT_FALSE(shown->isViewAppeared());
}

TEST_F(SampleInterfaceTest, ClickOutsideTheButtonDoesNothing) {
    // The button spans x from 10 to 130, so x = 300 misses it whichever way y runs.
    window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {{300, 150}}));
    window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseUp, window, {{300, 150}}));
    // A whole second, four times what the pop-in is given above, leaves time for a segue started
    // by mistake to show up.
    advance(1.0);
    EXPECT_EQ(details(), nullptr);
    EXPECT_TRUE(main->log.empty());
}

}  // namespace
