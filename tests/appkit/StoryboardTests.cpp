/*
 * Drives storyboards, scenes, segues and nibs through factories registered in code, and checks the
 * order in which objects wake, views load and segues run. The controllers, markers and custom
 * segue append to one shared list of events, which a test compares with the sequence it expects.
 * SetUp clears that list and registers the scenes; instantiateSource hands out the initial
 * controller and remembers it, so that TearDown can empty its prepared segues.
 */
#include <string>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/Nib.h"
#include "appkit/Storyboard.h"
#include "appkit/StoryboardSegue.h"
#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"
#include "appkit/WindowController.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

const std::string kBundle = "com.example.storyboard-tests";
std::vector<std::string> events;

// An object of a scene that tells when the scene woke it.
class Marker : public Object, public NibAwakening {
public:
    explicit Marker(std::string name) : name_(std::move(name)) {}
    void awakeFromNib() override { events.push_back("awake " + name_); }

private:
    std::string name_;
};

class DetailController : public ViewController {
public:
    using ViewController::ViewController;
    WeakRef<View> label;  // an outlet
    void awakeFromNib() override { events.push_back("awake detail"); }
};

class SourceController : public ViewController {
public:
    using ViewController::ViewController;
    WeakRef<View> container;  // an outlet
    // Owning references, so a test can look at a segue after it has run. With the segue's own hold
    // on this controller they form a cycle, which lasts until the list is cleared.
    std::vector<Ref<StoryboardSegue>> prepared;
    bool allow = true;
    void awakeFromNib() override { events.push_back("awake source"); }
    void viewDidLoad() override {
        // The children are counted at this very moment, so the event tells whether the embedding
        // had already happened.
        events.push_back("viewDidLoad with " + std::to_string(childViewControllers().size()) + " child");
    }
    bool shouldPerformSegueWithIdentifier(const std::string&, const Ref<Object>&) override { return allow; }
    void prepareForSegue(const Ref<StoryboardSegue>& segue, const Ref<Object>& sender) override {
        prepared.push_back(segue);
        events.push_back("prepare " + segue->identifier());
    }
};

// A custom segue that embeds its destination's view in the source's container.
class EmbedInContainerSegue : public StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override {
        auto source = std::dynamic_pointer_cast<SourceController>(sourceController());
        auto destination = std::dynamic_pointer_cast<ViewController>(destinationController());
        source->addChildViewController(destination);
        // The container is filled in by the source's view loader, so the source's view has to be
        // loaded before this segue runs; the tests call view() first. Asking for the destination's
        // view loads that one here.
        source->container.lock()->addSubview(destination->view());
        events.push_back("perform " + identifier());
    }
};

class StoryboardTest : public InterfaceTest {
protected:
    void SetUp() override {
        events.clear();
        Storyboard::registerScene(kBundle, "Main", "Source", [](const Ref<StoryboardScene>& scene) {
            auto controller = make<SourceController>(fromInterfaceFile);
            // Being kept by the scene is what gets the marker woken, right after the controller.
            scene->keep(make<Marker>("scene object"));
            // The loader captures the scene so that objects made along with the view can still be
            // handed to it. They wake when the view loads, not when the scene is made.
            controller->setViewLoader([scene](ViewController& c) {
                auto& source = static_cast<SourceController&>(c);
                auto root = make<View>(Rect{0, 0, 300, 200});
                auto container = make<View>(Rect{10, 10, 100, 100});
                root->addSubview(container);
                // The outlet is weak; the view stays alive because root holds it as a subview.
                source.container = container;
                scene->keep(make<Marker>("view object"));
                return root;
            });
            scene->declareSegue({"ShowDetail", SegueKind::Custom, segueClass<EmbedInContainerSegue>(), "Detail"});
            // An embed segue has no class of its own; anchorView gives the view to fill. It is a
            // function because the container does not exist until the source's view has loaded.
            SegueDeclaration embed{"", SegueKind::Embed, nullptr, "Detail"};
            embed.anchorView = [](const Ref<Object>& source) {
                return std::static_pointer_cast<SourceController>(source)->container.lock();
            };
            scene->declareSegue(embed);
            // The last field names the storyboard that holds the destination. Where it is left
            // out, as in ShowDetail, the scene is sought in the segue's own storyboard.
            scene->declareSegue({"Elsewhere", SegueKind::Custom, segueClass<EmbedInContainerSegue>(), "Far", "Other"});
            scene->declareSegue({"Missing", SegueKind::Custom, segueClass<EmbedInContainerSegue>(), "NoSuchScene"});
            return controller;
        });
        Storyboard::registerScene(kBundle, "Main", "Detail", [](const Ref<StoryboardScene>& scene) {
            auto controller = make<DetailController>(fromInterfaceFile);
            controller->setViewLoader([](ViewController& c) {
                auto root = make<View>(Rect{0, 0, 50, 50});
                auto label = make<View>(Rect{0, 0, 10, 10});
                root->addSubview(label);
                static_cast<DetailController&>(c).label = label;
                return root;
            });
            return controller;
        });
        Storyboard::registerScene(kBundle, "Other", "Far", [](const Ref<StoryboardScene>&) {
            return make<DetailController>(fromInterfaceFile);
        });
        Storyboard::setInitialScene(kBundle, "Main", "Source");
    }
    void TearDown() override {
        // A prepared segue holds its source controller: let go of them so nothing leaks.
        for (auto& source : sources) {
            source->prepared.clear();
        }
        // The registrations are made through static functions and do not end with the fixture, so
        // the storyboards named in SetUp are unregistered by name.
        Storyboard::unregisterStoryboard(kBundle, "Main");
        Storyboard::unregisterStoryboard(kBundle, "Other");
        InterfaceTest::TearDown();
    }

    // Returns null when the storyboard is unknown or its initial controller is of another class,
    // so callers that are not sure of the set-up assert on the result.
    Ref<SourceController> instantiateSource() {
        auto board = Storyboard::storyboardWithName("Main", kBundle);
        auto source =
            board ? std::dynamic_pointer_cast<SourceController>(board->instantiateInitialController()) : nullptr;
        if (source) {
            sources.push_back(source);
        }
        return source;
    }
    std::vector<Ref<SourceController>> sources;
};

TEST_F(StoryboardTest, SceneFactoryMakesTheControllerAndWakesItsObjects) {
    EXPECT_EQ(Storyboard::storyboardWithName("Unknown", kBundle), nullptr);
    auto source = instantiateSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->initializer(), ViewController::Initializer::InterfaceFile);
    // The marker of the view loader is missing here because nothing has asked for the view yet.
    EXPECT_EQ(events, (std::vector<std::string>{"awake source", "awake scene object"}));
    EXPECT_FALSE(source->isViewLoaded());
    EXPECT_EQ(source->storyboard()->name(), "Main");
    EXPECT_EQ(source->storyboard()->instantiateControllerWithIdentifier("NoSuchScene"), nullptr);
}

TEST_F(StoryboardTest, LoadingTheViewWakesItsObjectsAndEmbedsBeforeViewDidLoad) {
    auto source = instantiateSource();
    events.clear();
    // Asking for the view runs the loader, wakes what the loader kept, makes the Detail scene and
    // embeds it, and calls viewDidLoad last, which therefore counts one child.
    auto view = source->view();
    // The embedding is prepared like any segue; it has no identifier.
    EXPECT_EQ(events, (std::vector<std::string>{"awake view object", "awake detail", "prepare ",
                                                "viewDidLoad with 1 child"}));
    ASSERT_EQ(source->childViewControllers().size(), 1u);
    auto embedded = source->childViewControllers()[0];
    EXPECT_EQ(embedded->view()->superview(), source->container.lock());
    // The Detail view is made 50 by 50 and the container is 100 by 100, so equal rectangles show
    // that embedding resizes the child's view.
    EXPECT_EQ(embedded->view()->frame(), source->container.lock()->bounds());
}

TEST_F(StoryboardTest, PerformingASegueMakesTheDestinationPreparesAndPerforms) {
    auto source = instantiateSource();
    source->view();
    events.clear();
    // Drops the embed segue that was prepared while the view loaded, so that ShowDetail stands
    // alone in the list.
    source->prepared.clear();
    auto sender = make<View>();
    EXPECT_TRUE(source->performSegueWithIdentifier("ShowDetail", sender));
    EXPECT_EQ(events, (std::vector<std::string>{"awake detail", "prepare ShowDetail", "perform ShowDetail"}));
    ASSERT_EQ(source->prepared.size(), 1u);
    auto segue = source->prepared[0];
    EXPECT_NE(std::dynamic_pointer_cast<EmbedInContainerSegue>(segue), nullptr);
    EXPECT_EQ(segue->sourceController(), source);
    auto destination = std::dynamic_pointer_cast<DetailController>(segue->destinationController());
    ASSERT_NE(destination, nullptr);
    // The label is set by the destination's view loader, so a live label shows that performing the
    // segue loaded that view.
    EXPECT_NE(destination->label.lock(), nullptr);
    EXPECT_EQ(destination->parentViewController(), source);
    EXPECT_EQ(source->childViewControllers().size(), 2u);  // the embedded one and this one
}

TEST_F(StoryboardTest, SegueToAnotherStoryboardOfTheBundle) {
    auto source = instantiateSource();
    source->view();
    EXPECT_TRUE(source->performSegueWithIdentifier("Elsewhere", nullptr));
    // The embed segue from loading the view comes first in the list, so the one just performed is
    // at the back.
    EXPECT_EQ(source->prepared.back()->destinationController()->sharedAs<DetailController>()->storyboard()->name(),
              "Other");
}

TEST_F(StoryboardTest, RefusedUnknownOrBrokenSeguesDoNothing) {
    auto source = instantiateSource();
    source->view();
    source->prepared.clear();
    EXPECT_FALSE(source->performSegueWithIdentifier("NoSuchSegue", nullptr));
    EXPECT_FALSE(source->performSegueWithIdentifier("Missing", nullptr));
    source->allow = false;
    EXPECT_FALSE(source->performSegueWithIdentifier("ShowDetail", nullptr));
    // An undeclared identifier, a destination that is not registered and a refusal by the source
    // are all settled before prepareForSegue is called.
    EXPECT_TRUE(source->prepared.empty());
    // This controller did not come from a storyboard, so it has no declared segue to find.
    EXPECT_FALSE(make<SourceController>()->performSegueWithIdentifier("ShowDetail", nullptr));
}

TEST_F(StoryboardTest, WindowControllerSceneLoadsItsWindowLazily) {
    struct MainWindowController : WindowController {
        using WindowController::WindowController;
        int loaded = 0;
        void windowDidLoad() override { ++loaded; }
    };
    Storyboard::registerScene(kBundle, "Main", "Window", [](const Ref<StoryboardScene>& scene) {
        auto controller = make<MainWindowController>(fromInterfaceFile);
        controller->setWindowLoader([](WindowController&) { return make<Window>(Rect{0, 0, 640, 480}); });
        scene->declareSegue({"Content", SegueKind::Custom, nullptr, "Detail"});
        return controller;
    });
    auto controller = std::dynamic_pointer_cast<MainWindowController>(
        Storyboard::storyboardWithName("Main", kBundle)->instantiateControllerWithIdentifier("Window"));
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->isWindowLoaded());
    auto window = controller->window();
    // A second request gives the same window, and loaded stays at 1: the loader's result is kept.
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(controller->loaded, 1);
    EXPECT_EQ(window->windowController(), controller);
    EXPECT_EQ(window->nextResponder(), controller);
}

TEST_F(StoryboardTest, SheetSegueOfABuiltInKind) {
    Storyboard::registerScene(kBundle, "Main", "Host", [](const Ref<StoryboardScene>& scene) {
        // A built-in kind needs no segue class, hence the nullptr.
        scene->declareSegue({"Ask", SegueKind::Sheet, nullptr, "Detail"});
        return make<ViewController>(fromInterfaceFile);
    });
    auto host = std::dynamic_pointer_cast<ViewController>(
        Storyboard::storyboardWithName("Main", kBundle)->instantiateControllerWithIdentifier("Host"));
    // The sheet is attached to the window that shows the host, so the host gets a window before
    // the segue runs.
    auto window = Window::windowWithContentViewController(host);
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(host->performSegueWithIdentifier("Ask", nullptr));
    ASSERT_NE(window->attachedSheet(), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DetailController>(window->attachedSheet()->contentViewController()), nullptr);
}

TEST_F(StoryboardTest, NibConnectsToItsOwnerAndWakesEverything) {
    struct Owner : Object, NibAwakening {
        Ref<Marker> outlet;
        void awakeFromNib() override { events.push_back("awake owner"); }
    };
    auto bundle = make<Bundle>("/nonexistent-folder-for-tests");
    Nib::registerNib(bundle, "Panel", [](const Ref<Object>& owner) {
        auto marker = make<Marker>("nib object");
        // The factory connects the outlet itself. The cast is unchecked, so this nib must be
        // loaded with an Owner.
        std::static_pointer_cast<Owner>(owner)->outlet = marker;
        // The returned objects are handed back through the last argument of loadNibNamed and are
        // woken before the owner.
        return std::vector<Ref<Object>>{marker};
    });
    auto owner = make<Owner>();
    EXPECT_FALSE(Nib::loadNibNamed("Panel", nullptr, owner));  // not in the main bundle
    EXPECT_EQ(owner->outlet, nullptr);

    std::vector<Ref<Object>> objects;
    EXPECT_TRUE(Nib::loadNibNamed("Panel", bundle, owner, &objects));
    ASSERT_NE(owner->outlet, nullptr);
    EXPECT_EQ(objects, std::vector<Ref<Object>>{owner->outlet});
    // Two events and no more: the load that failed woke nobody.
    EXPECT_EQ(events, (std::vector<std::string>{"awake nib object", "awake owner"}));
}

}  // namespace
