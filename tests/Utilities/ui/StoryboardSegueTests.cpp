/*
 * Runs view-controller segues against a clock that the tests move by hand, and checks who is whose
 * child, where the views sit and when completions run. The first group embeds, replaces and
 * removes children directly, counting completions in a local int that each segue's callback
 * increments. One test swaps a window's content and reads back the window's recorded frame
 * changes. The last group registers a small tabbed storyboard in code, so a button click travels
 * through the tab's segue name to a scene shown in the container. Durations are pinned by
 * advancing to 0.01 s before the end and then over it.
 */
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/Button.h"
#include "appkit/Storyboard.h"
#include "appkit/WindowController.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/NSWindowControllerShowContentAnimatedSegue.h"
#include "Utilities/ui/VNTAddSubviewSegue.h"
#include "Utilities/ui/VNTFadeInSegue.h"
#include "Utilities/ui/VNTFadeOutSlowSegue.h"
#include "Utilities/ui/VNTPopInFastSegue.h"
#include "Utilities/ui/VNTPopOutFastSegue.h"
#include "Utilities/ui/VNTRemoveSubviewSegue.h"
#include "Utilities/ui/VNTReplaceSubviewSegue.h"
#include "Utilities/ui/VNTTabsSegue.h"
#include "Utilities/ui/VNTTabViewController.h"

namespace {

// A controller whose view is layer-backed, so that segues can animate it.
kit::Ref<VNTViewController> controller(kit::Rect frame = {0, 0, 120, 80}) {
    auto c = kit::make<VNTViewController>();
    // The loader runs when the view is loaded, after this function has returned, so it captures
    // the frame by value.
    c->setViewLoader([frame](kit::ViewController&) {
        auto view = kit::make<kit::View>(frame);
        view->setWantsLayer(true);
        return view;
    });
    return c;
}

// Builds a segue of the requested class whose completion adds one to the caller's counter. The
// counter is held as a raw pointer, so the int has to be alive whenever the completion runs, which
// for animated segues is during a later advance().
template <class Segue>
kit::Ref<Segue> segue(const kit::Ref<kit::Object>& source, const kit::Ref<kit::Object>& destination, int* completions) {
    return VNTStoryboardSegue::segueWithIdentifier<Segue>("segue", source, destination,
                                                          [completions] { ++*completions; });
}

// Unwind segues are made from a destination alone, so the source outlet and the completion are
// filled in before the caller runs perform(). The same controller is passed for both ends; the
// removing segues act on the source outlet.
template <class Segue>
kit::Ref<Segue> unwind(const kit::Ref<kit::Object>& source, int* completions) {
    auto s = VNTStoryboardUnwindSegue::unwindSegueWithDestination<Segue>(source);
    s->setSourceControllerOutlet(source);
    s->setCompletion([completions] { ++*completions; });
    return s;
}

using SubviewSegueTest = vnt::testing::ManualClockTest;

// The destination starts at 120 by 80 and must grow to the source's 300 by 200. The clock is never
// moved here, so the completion has to have run inside performSegue().
TEST_F(SubviewSegueTest, AddEmbedsTheDestinationAndCompletesAtOnce) {
    auto source = controller({0, 0, 300, 200});
    auto destination = controller();
    int completions = 0;
    source->performSegue(segue<VNTAddSubviewSegue>(source, destination, &completions), nullptr);
    EXPECT_EQ(destination->parentViewController(), source);
    EXPECT_EQ(destination->view()->superview(), source->view());
    EXPECT_EQ(destination->view()->frame(), (kit::Rect{0, 0, 300, 200}));
    EXPECT_EQ(completions, 1);
    // Resizing the source shows that the embedded view keeps filling it, and was not merely sized
    // once when it was added.
    source->view()->setFrameSize({400, 250});
    EXPECT_EQ(destination->view()->frame().size, (kit::Size{400, 250}));
}

// The view joins its superview immediately, but the animation starts it at scale zero, so it is
// attached before it can be seen.
TEST_F(SubviewSegueTest, PopInShowsTheViewAtOnceAndCompletesWhenThePopEnds) {
    auto source = controller();
    auto destination = controller();
    int completions = 0;
    source->performSegue(segue<VNTPopInFastSegue>(source, destination, &completions), nullptr);
    auto layer = destination->view()->layer();
    EXPECT_EQ(destination->view()->superview(), source->view());
    auto pop = layer->animationForKey("popIn");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->timingFunction()->name(), "easeIn");
    // This reads the scale on screen during the animation, while the check on transform() at the
    // end reads the layer's own value, which must be left at full size.
    EXPECT_DOUBLE_EQ(shownScale(destination->view()), 0.0);
    // The pop lasts 0.25 s: at 0.24 s the completion is still pending, and the next 0.01 s brings
    // it.
    advance(0.24);
    EXPECT_EQ(completions, 0);
    advance(0.01);
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(layer->transform().scaleX, 1.0);
}

TEST_F(SubviewSegueTest, FadeInRunsSlow) {
    auto source = controller();
    auto destination = controller();
    int completions = 0;
    source->performSegue(segue<VNTFadeInSegue>(source, destination, &completions), nullptr);
    EXPECT_NE(destination->view()->layer()->animationForKey("fadeIn"), nullptr);
    // The slow fade takes 0.75 s, three times as long as the fast pop, so 0.74 s must not be
    // enough.
    advance(0.74);
    EXPECT_EQ(completions, 0);
    advance(0.01);
    EXPECT_EQ(completions, 1);
}

TEST_F(SubviewSegueTest, ReplaceLeavesTheDestinationAsTheOnlyChild) {
    auto source = controller();
    int completions = 0;
    std::vector<kit::Ref<VNTViewController>> old;
    // Three children are embedded first, so that a replacement which took out just one of them
    // would be noticed.
    for (int i = 0; i < 3; ++i) {
        old.push_back(controller());
        source->performSegue(segue<VNTAddSubviewSegue>(source, old.back(), &completions), nullptr);
    }
    old.front()->view()->removeFromSuperview();  // a child whose view is elsewhere goes too
    auto destination = controller();
    // Replacing has to go through the source's child controllers and not just its subviews: the
    // first old child no longer has a view in the source, yet it must lose its parent too.
    source->performSegue(segue<VNTReplaceSubviewSegue>(source, destination, &completions), nullptr);
    ASSERT_EQ(source->childViewControllers().size(), 1u);
    EXPECT_EQ(source->childViewControllers()[0], destination);
    // Comparing the whole list also proves that no old view is left underneath the new one.
    EXPECT_EQ(source->view()->subviews(), std::vector<kit::Ref<kit::View>>{destination->view()});
    for (const auto& c : old) {
        EXPECT_EQ(c->parentViewController(), nullptr);
        EXPECT_EQ(c->view()->superview(), nullptr);
    }
}

// The controllers form a chain, top over middle over leaf. Unwinding from the leaf removes either
// the leaf itself or, with the ancestor flag set, the controller at the head of the chain.
TEST_F(SubviewSegueTest, RemoveTakesOutTheSourceOrTheTopOfItsChain) {
    auto top = controller();
    auto middle = controller();
    auto leaf = controller();
    int completions = 0;
    top->performSegue(segue<VNTAddSubviewSegue>(top, middle, &completions), nullptr);
    middle->performSegue(segue<VNTAddSubviewSegue>(middle, leaf, &completions), nullptr);
    // The top controller has no parent, so its view would have no superview either. Placing it in
    // a plain container gives the removal something to undo; otherwise the superview check below
    // would pass without any removal.
    auto container = kit::make<kit::View>();
    container->addSubview(top->view());

    auto ancestor = unwind<VNTRemoveSubviewSegue>(leaf, &completions);
    // The flag must be set before perform(), because it decides which controller is removed: from
    // leaf the search climbs past middle to top.
    ancestor->setUnwindAncestor(true);
    EXPECT_EQ(ancestor->removingViewController(), top);
    ancestor->perform();
    EXPECT_EQ(top->view()->superview(), nullptr);
    EXPECT_EQ(leaf->parentViewController(), middle);  // only the top went

    // Without the flag the source itself goes. The leaf is still a child of middle at this point,
    // because the first unwind detached only the top view.
    unwind<VNTRemoveSubviewSegue>(leaf, &completions)->perform();
    EXPECT_EQ(leaf->parentViewController(), nullptr);
    EXPECT_EQ(leaf->view()->superview(), nullptr);
    // Two embeddings and two removals, each completing once.
    EXPECT_EQ(completions, 4);
}

// The child must stay embedded while it fades, or there would be nothing on screen to animate.
// Removal and completion both wait for the end of the fade at 0.75 s.
TEST_F(SubviewSegueTest, FadeOutRemovesOnlyAfterTheFade) {
    auto source = controller();
    auto destination = controller();
    int completions = 0;
    source->performSegue(segue<VNTAddSubviewSegue>(source, destination, &completions), nullptr);
    unwind<VNTFadeOutSlowSegue>(destination, &completions)->perform();
    auto fade = destination->view()->layer()->animationForKey("fadeOut");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->timingFunction()->name(), "easeOut");
    advance(0.74);
    EXPECT_EQ(destination->parentViewController(), source);
    // This one completion belongs to the embedding; the fade's own arrives with the last 0.01 s
    // and makes it two.
    EXPECT_EQ(completions, 1);
    advance(0.01);
    EXPECT_EQ(destination->parentViewController(), nullptr);
    EXPECT_EQ(destination->view()->superview(), nullptr);
    EXPECT_EQ(completions, 2);
}

// Without a layer there is no animation whose end could trigger the removal, so the segue must
// remove the child during perform(). The clock stands still throughout, and the two completions
// are the embedding's and the pop-out's.
TEST_F(SubviewSegueTest, PopOutOfAViewWithoutALayerRemovesAtOnceInsteadOfWaitingForever) {
    auto source = kit::make<VNTViewController>();
    auto destination = kit::make<VNTViewController>();  // plain views, no layers
    int completions = 0;
    source->performSegue(segue<VNTAddSubviewSegue>(source, destination, &completions), nullptr);
    unwind<VNTPopOutFastSegue>(destination, &completions)->perform();
    EXPECT_EQ(destination->parentViewController(), nullptr);
    EXPECT_EQ(completions, 2);
}

TEST_F(SubviewSegueTest, SegueWithoutItsControllersDoesNothingButComplete) {
    int completions = 0;
    auto source = controller();
    // A plain object is not a view controller, so there is nothing to embed. The completion must
    // still run, since a caller may be waiting for it.
    segue<VNTPopInFastSegue>(source, kit::make<kit::Object>(), &completions)->perform();
    EXPECT_TRUE(source->childViewControllers().empty());
    auto orphan = VNTStoryboardUnwindSegue::unwindSegueWithDestination<VNTFadeOutSlowSegue>(source);
    orphan->setCompletion([&] { ++completions; });
    orphan->perform();  // no source outlet: nothing to fade or remove
    EXPECT_EQ(completions, 2);
}

// Window content.

TEST_F(SubviewSegueTest, AnimatedContentSegueAnimatesToTheNewContentsFrame) {
    // The window starts at 400 by 300 and the new content is 200 by 150, so the animated change
    // has a real distance to cover.
    auto windowController = kit::make<kit::WindowController>(kit::make<kit::Window>(kit::Rect{100, 100, 400, 300}));
    auto content = controller({0, 0, 200, 150});
    kit::make<NSWindowControllerShowContentAnimatedSegue>("show", windowController, content)->perform();
    auto window = windowController->window();
    EXPECT_EQ(window->contentViewController(), content);
    const auto& changes = window->frameChanges();
    // Setting the content may record frame changes of its own, so only the last two entries are
    // judged and the total is left open.
    ASSERT_GE(changes.size(), 2u);
    auto last = changes.back();
    auto before = changes[changes.size() - 2];
    // The entry before the last puts the old frame back without drawing or animating. That gives
    // the final, animated change its starting point: it runs from 400 by 300 to 200 by 150 instead
    // of starting at the final size.
    EXPECT_EQ(before.frame, (kit::Rect{100, 100, 400, 300}));
    EXPECT_FALSE(before.display);
    EXPECT_FALSE(before.animate);
    EXPECT_EQ(last.frame.size, (kit::Size{200, 150}));
    EXPECT_TRUE(last.display);
    EXPECT_TRUE(last.animate);
}

// Tabs, from a storyboard.

const std::string kBundle = "com.example.segue-tests";

// The tab strip's buttons send "selectTab:", which shows the scene of the sender's tab.
class TabsController : public VNTTabViewController {
public:
    using VNTTabViewController::VNTTabViewController;
    // Both tabs are assigned by the view loader, so they are null until the view has been loaded.
    kit::Ref<VNTTabView> first;
    kit::Ref<VNTTabView> second;

    void setup() override {
        VNTTabViewController::setup();
        registerAction("selectTab:", [this](const kit::Ref<kit::Object>& sender) {
            // The sender is the button, which sits inside its tab view, so the search climbs from
            // the button to the enclosing tab. A sender outside any tab selects nothing.
            auto tab = VantoraUtils::ancestorViewOrSelfWithClass<VNTTabView>(std::dynamic_pointer_cast<kit::View>(sender));
            if (tab) {
                // The sender is passed on because the tabs segue needs it to work out which tab
                // becomes active; with a sender that is not a view it switches nothing.
                performSegueWithIdentifier(tab->segueName(), sender);
            }
        });
    }
};

// Builds the "Tabs" storyboard from three registered scenes: two plain content scenes and the tab
// controller that shows them. Registration is static and outlives a test, so TearDown removes the
// whole storyboard again, including scenes a test has added to it.
class TabsSegueTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        vnt::testing::ManualClockTest::SetUp();
        for (const char* name : {"First", "Second"}) {
            kit::Storyboard::registerScene(kBundle, "Tabs", name, [](const kit::Ref<kit::StoryboardScene>&) {
                return kit::make<VNTViewController>(kit::fromInterfaceFile);
            });
        }
        kit::Storyboard::registerScene(kBundle, "Tabs", "Tabs", [](const kit::Ref<kit::StoryboardScene>& scene) {
            auto tabs = kit::make<TabsController>(kit::fromInterfaceFile);
            // The loader gets the controller as an argument. Capturing the surrounding shared
            // pointer instead would make the controller own a closure that owns the controller,
            // and it would never be freed.
            tabs->setViewLoader([](kit::ViewController& c) {
                auto& controller = static_cast<TabsController&>(c);
                // The buttons take their target as a shared reference, so one is obtained from the
                // controller itself.
                auto self = std::static_pointer_cast<TabsController>(controller.shared_from_this());
                auto root = kit::make<kit::View>(kit::Rect{0, 0, 400, 300});
                auto container = kit::make<kit::View>(kit::Rect{0, 0, 400, 260});
                root->addSubview(container);
                controller.setContainerView(container);
                // Everything is captured by reference, which works because the lambda is called
                // only while this loader is running.
                auto makeTab = [&](const std::string& segueName, double x) {
                    // The root is 300 high and the container takes the lower 260, leaving a strip
                    // of 40 for the tabs. Within a tab the button takes 36 and the selection mark
                    // the remaining 4.
                    auto tab = kit::make<VNTTabView>(kit::Rect{x, 260, 100, 40});
                    auto button = kit::Button::buttonWithTitle(segueName, self, "selectTab:");
                    button->setFrame({0, 0, 100, 36});
                    tab->addSubview(button);
                    tab->setButton(button);
                    auto mark = kit::make<kit::View>(kit::Rect{0, 36, 100, 4});
                    tab->addSubview(mark);
                    tab->setSelection(mark);
                    // The name doubles as the button's title and as the segue identifier, so it
                    // must match one of the identifiers declared on the scene below.
                    tab->setSegueName(segueName);
                    root->addSubview(tab);
                    return tab;
                };
                controller.first = makeTab("showFirst", 0);
                controller.second = makeTab("showSecond", 100);
                // The starting tab is chosen while the view is being built; its scene then appears
                // on loading without a click.
                controller.setActiveTab(controller.first);
                return root;
            });
            // Each identifier leads to a scene name registered above: "showFirst" to "First" and
            // "showSecond" to "Second".
            for (auto [identifier, destination] : {std::pair{"showFirst", "First"}, std::pair{"showSecond", "Second"}}) {
                kit::SegueDeclaration declaration;
                declaration.identifier = identifier;
                declaration.segueClass = kit::segueClass<VNTTabsSegue>();
                declaration.destination = destination;
                scene->declareSegue(declaration);
            }
            return tabs;
        });
        tabs = std::dynamic_pointer_cast<TabsController>(
            kit::Storyboard::storyboardWithName("Tabs", kBundle)->instantiateControllerWithIdentifier("Tabs"));
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the controller without checking it again.
        ASSERT_NE(tabs, nullptr);
    }
    void TearDown() override {
        kit::Storyboard::unregisterStoryboard(kBundle, "Tabs");
        vnt::testing::ManualClockTest::TearDown();
    }
    kit::Ref<TabsController> tabs;
};

TEST_F(TabsSegueTest, FirstTabsSceneIsShownWhenTheViewLoads) {
    tabs->loadViewIfNeeded();
    ASSERT_EQ(tabs->childViewControllers().size(), 1u);
    auto shown = tabs->activeController();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(tabs->childViewControllers()[0], shown);
    // The scene belongs in the container, not in the root view, where it would cover the tab
    // strip.
    EXPECT_EQ(shown->view()->superview(), tabs->containerView());
    EXPECT_EQ(tabs->activeTab(), tabs->first);
    EXPECT_TRUE(tabs->first->selected());
    EXPECT_FALSE(tabs->first->selection()->isHidden());
    EXPECT_TRUE(tabs->second->selection()->isHidden());
}

TEST_F(TabsSegueTest, ClickingTheActiveTabDoesNothingAndAnotherTabSwitches) {
    tabs->loadViewIfNeeded();
    // Holding a reference keeps the first scene alive after the switch, so that its detachment can
    // be inspected.
    auto firstScene = tabs->activeController();
    tabs->first->button()->performClick(nullptr);
    // The same controller object must still be there: a click on the active tab may not replace
    // the scene with a fresh instance.
    EXPECT_EQ(tabs->activeController(), firstScene);
    EXPECT_EQ(tabs->childViewControllers().size(), 1u);

    tabs->second->button()->performClick(nullptr);
    ASSERT_EQ(tabs->childViewControllers().size(), 1u);
    EXPECT_NE(tabs->activeController(), firstScene);
    EXPECT_EQ(tabs->childViewControllers()[0], tabs->activeController());
    EXPECT_EQ(firstScene->parentViewController(), nullptr);
    EXPECT_EQ(firstScene->view()->superview(), nullptr);
    EXPECT_EQ(tabs->activeTab(), tabs->second);
    EXPECT_FALSE(tabs->first->selected());
    EXPECT_TRUE(tabs->first->selection()->isHidden());
    EXPECT_TRUE(tabs->second->selected());
}

TEST_F(TabsSegueTest, PopoverSegueWithoutTheViewItPointsAtShowsNothing) {
    kit::Storyboard::registerScene(kBundle, "Tabs", "Pointing", [](const kit::Ref<kit::StoryboardScene>& scene) {
        kit::SegueDeclaration popover;
        popover.identifier = "showPopover";
        popover.kind = kit::SegueKind::Popover;
        popover.destination = "First";
        // The anchor is looked up when the segue runs, and here the lookup yields no view, so the
        // popover has nothing to point at and must not appear.
        popover.anchorView = [](const kit::Ref<kit::Object>&) { return kit::Ref<kit::View>(); };
        scene->declareSegue(popover);
        return kit::make<VNTViewController>(kit::fromInterfaceFile);
    });
    auto source = std::dynamic_pointer_cast<VNTViewController>(
        kit::Storyboard::storyboardWithName("Tabs", kBundle)->instantiateControllerWithIdentifier("Pointing"));
    ASSERT_NE(source, nullptr);
    source->performSegueWithIdentifier("showPopover", nullptr);
    EXPECT_TRUE(source->presentedViewControllers().empty());
}

TEST_F(TabsSegueTest, SenderThatIsNotAViewSwitchesNothing) {
    tabs->loadViewIfNeeded();
    auto shown = tabs->activeController();
    // A true result does not mean that a tab was switched: both calls return true, yet the shown
    // controller and the active tab stay as they were.
    EXPECT_TRUE(tabs->performSegueWithIdentifier("showSecond", kit::make<kit::Object>()));
    EXPECT_TRUE(tabs->performSegueWithIdentifier("showSecond", nullptr));
    EXPECT_EQ(tabs->activeController(), shown);
    EXPECT_EQ(tabs->activeTab(), tabs->first);
    EXPECT_EQ(tabs->childViewControllers().size(), 1u);
}

}  // namespace
