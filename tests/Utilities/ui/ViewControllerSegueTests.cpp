/*
 * Performs segues between small controllers that log the hooks they hear, then compares the log
 * with an exact expected order. A fixture first embeds S in P, so a hook raised at S has a parent
 * to climb to and the tests can tell a hook that stops from one that climbs. The table cases cover
 * the kinds of segue, and single tests cover the recorded parent, the sender, unwinding and the
 * extension context. The later tests use a plain manual-clock fixture for views, windows, child
 * controllers and window controllers. Logs are cleared between steps so that an expectation covers
 * just the latest one.
 */
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/Button.h"
#include "appkit/WindowController.h"
#include "Utilities/ui/NSStoryboardSegue+VantoraUtils.h"
#include "Utilities/ui/NSViewController+VantoraUtils.h"
#include "Utilities/ui/NSWindowController+VantoraUtils.h"
#include "Utilities/ui/VNTStoryboardSegue.h"
#include "Utilities/ui/VNTStoryboardUnwindSegue.h"
#include "Utilities/ui/VNTUIApplication.h"
#include "Utilities/ui/VNTView.h"
#include "Utilities/ui/VNTViewController.h"
#include "Utilities/ui/VNTWindowController.h"

namespace {

using Log = std::vector<std::string>;

// Records the segue hooks it hears, before passing them on.
class RecordingController : public VNTViewController {
public:
    // The log is borrowed, not owned, so it has to be declared before the controllers that write
    // to it and thereby outlive them.
    RecordingController(Log* log, std::string name) : log_(log), name_(std::move(name)) {}

    // Logging comes before the base call. Hooks raised from inside that call therefore land after
    // this entry, and the log reads in calling order.
    void prepareSuperForSegue(const kit::Ref<kit::StoryboardSegue>& segue, const kit::Ref<kit::Object>& sender) override {
        log_->push_back(name_ + " prepareSuper");
        VNTViewController::prepareSuperForSegue(segue, sender);
    }
    // The base implementation does the climbing to the segue parent. Without the call to it, P
    // would stay silent when S hears the hook.
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override {
        log_->push_back(name_ + " appearing");
        VNTViewController::appearingSegue(segue);
    }
    void disappearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override {
        log_->push_back(name_ + " disappearing");
        VNTViewController::disappearingSegue(segue);
    }
    // This and the next override stop at the log, so an entry shows just that the root view
    // forwarded the move to its controller.
    void viewDidMoveToWindow() override { log_->push_back(name_ + " moved to window"); }
    void viewDidMoveToSuperview() override { log_->push_back(name_ + " moved to superview"); }

private:
    Log* log_;
    std::string name_;
};

// Stands in as a destination or as the owner of a window. It logs its preparation and goes no
// further, so its entry has no follow-up calls mixed in.
class RecordingWindowController : public kit::WindowController {
public:
    explicit RecordingWindowController(Log* log) : log_(log) {}
    void prepareForSegue(const kit::Ref<kit::StoryboardSegue>&, const kit::Ref<kit::Object>&) override {
        log_->push_back("window controller prepare");
    }

private:
    Log* log_;
};

// Builds a fresh segue for one use. Only the two ends vary between tests, as the identifier plays
// no part in what they check.
kit::Ref<VNTStoryboardSegue> segue(const kit::Ref<kit::Object>& source, const kit::Ref<kit::Object>& destination) {
    return VNTStoryboardSegue::segueWithIdentifier("segue", source, destination, nullptr);
}

// P has embedded S through a segue; D is a further controller of this system.
class SegueClassificationTest : public vnt::testing::ManualClockTest {
public:
    // Declared ahead of the controllers because members are initialised in order and destroyed in
    // reverse, and the three controllers keep its address.
    Log log;
    kit::Ref<RecordingController> p = kit::make<RecordingController>(&log, "P");
    kit::Ref<RecordingController> s = kit::make<RecordingController>(&log, "S");
    kit::Ref<RecordingController> d = kit::make<RecordingController>(&log, "D");

    void SetUp() override {
        vnt::testing::ManualClockTest::SetUp();
        // Makes P the segue parent of S, which is why the expected logs below show P hearing what
        // S hears. This embedding logs hooks of its own, so the log is emptied before the test
        // body starts.
        p->performSegue(segue(p, s), nullptr);
        log.clear();
    }
};

// One row of the table: a segue to perform and the complete log it should leave.
struct ClassificationCase {
    // Also becomes the suffix of the generated test name, so it has to be unique in the table and
    // made of letters and digits.
    const char* name;
    // Performs the segue under test; the log then holds what the controllers heard.
    std::function<void(SegueClassificationTest&)> run;
    // Compared as a whole, so an extra, repeated or misplaced hook fails the case just as a
    // missing one does.
    Log expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on failure
// instead of the raw bytes of the struct.
void PrintTo(const ClassificationCase& c, std::ostream* os) { *os << c.name; }

class SegueClassificationCases : public SegueClassificationTest,
                                 public ::testing::WithParamInterface<ClassificationCase> {};

// The case receives the fixture itself, so its lambda works on the P, S and D built for this one
// test and on their shared log.
TEST_P(SegueClassificationCases, HooksFollowTheKindOfTheSegue) {
    GetParam().run(*this);
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SegueClassificationCases,
    ::testing::Values(
        // The destination prepares first, hears its hook once, and the hook climbs; the
        // source stays silent, as the destination's hook reaches it.
        ClassificationCase{"Embedding",
                           [](SegueClassificationTest& t) { t.s->performSegue(segue(t.s, t.d), nullptr); },
                           {"D prepareSuper", "D appearing", "S appearing", "P appearing", "S prepareSuper"}},
        // Back from D to its segue parent S: disappearing on both sides.
        ClassificationCase{"GoingBack",
                           [](SegueClassificationTest& t) {
                               // Going there first records S as the segue parent of D. That record
                               // is what makes the next segue count as a way back rather than as
                               // another embedding.
                               t.s->performSegue(segue(t.s, t.d), nullptr);
                               t.log.clear();
                               // S and P appear twice in the expected log: once when the
                               // destination S hears the hook and it climbs to P, and again when
                               // the source D hears its own, which climbs through S to P.
                               t.d->performSegue(segue(t.d, t.s), nullptr);
                           },
                           {"S prepareSuper", "S disappearing", "P disappearing", "D prepareSuper",
                            "D disappearing", "S disappearing", "P disappearing"}},
        // The owner hears the hook once before the segue performs, and not again from it.
        ClassificationCase{"UnwindToSelf",
                           [](SegueClassificationTest& t) {
                               // Destination and source are both S here. The handler writes into
                               // the same log, which fixes the moment of performing relative to
                               // the hooks.
                               auto unwind = VNTStoryboardUnwindSegue::unwindSegueWithDestination(t.s);
                               unwind->setPerformHandler([&t] { t.log.push_back("performed"); });
                               t.s->performSegue(unwind, nullptr);
                           },
                           {"S prepareSuper", "S disappearing", "P disappearing", "performed"}},
        ClassificationCase{"PlainDestination",
                           [](SegueClassificationTest& t) {
                               // A plain controller has no segue hooks, so nothing can climb from
                               // the destination to S. The source hears the hook itself instead,
                               // and P gets it from S.
                               t.s->performSegue(segue(t.s, kit::make<kit::ViewController>()), nullptr);
                           },
                           {"S prepareSuper", "S appearing", "P appearing"}},
        ClassificationCase{"WindowControllerDestination",
                           [](SegueClassificationTest& t) {
                               // The window controller is prepared as the destination, ahead of
                               // the source. It offers no appearing hook, so S raises that one as
                               // it does for a plain destination.
                               t.s->performSegue(segue(t.s, kit::make<RecordingWindowController>(&t.log)), nullptr);
                           },
                           {"window controller prepare", "S prepareSuper", "S appearing", "P appearing"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SegueClassificationTest, EmbeddingRecordsTheSegueParentOnlyForItsOwnSource) {
    EXPECT_EQ(s->segueParentViewController(), p);
    s->performSegue(segue(s, d), nullptr);
    EXPECT_EQ(d->segueParentViewController(), s);

    // Prepared by P but coming from S: P is not the source, so nothing is recorded for P.
    auto other = kit::make<RecordingController>(&log, "O");
    // Only the preparation runs, without performing the segue, so the missing record can be blamed
    // on the mismatch between P and the source S.
    p->prepareForSegue(segue(s, other), nullptr);
    EXPECT_EQ(other->segueParentViewController(), nullptr);

    auto plain = kit::make<kit::ViewController>();
    s->performSegue(segue(s, plain), nullptr);
    // D was never added as a child controller, so the answer comes from its recorded segue parent.
    // The plain controller has neither kind of parent and gives null.
    EXPECT_EQ(VantoraUtils::anyParentViewController(d), s);
    EXPECT_EQ(VantoraUtils::anyParentViewController(plain), nullptr);
}

TEST_F(SegueClassificationTest, SegueParentThatWentAwayReadsAsNone) {
    s->performSegue(segue(s, d), nullptr);
    // Drops the last strong reference to S. The link from D to its segue parent must not keep S
    // alive, and reading it afterwards must give null rather than a dangling object.
    s.reset();
    EXPECT_EQ(d->segueParentViewController(), nullptr);
    d->appearingSegue(segue(d, d));  // the climb ends quietly
}

TEST_F(SegueClassificationTest, WindowControllerOnTheChainAndTheSenderArePrepared) {
    auto windowController = kit::make<RecordingWindowController>(&log);
    auto window = kit::make<kit::Window>();
    windowController->setWindow(window);
    // Places S in the window, so that the window controller can be reached from S although S holds
    // no direct link to it.
    window->setContentViewController(s);
    EXPECT_EQ(VantoraUtils::windowController(s), windowController);

    auto sender = kit::make<kit::Object>();
    auto embed = segue(s, d);
    s->performSegue(embed, sender);
    EXPECT_EQ(embed->segueSender(), sender);
    EXPECT_EQ(VantoraUtils::segueSender(embed), sender);
    // Counting this one entry leaves out the hooks that S, D and P log during the same segue. The
    // window controller must be prepared once, not once for each controller on the chain.
    EXPECT_EQ(std::count(log.begin(), log.end(), "window controller prepare"), 1);
}

TEST_F(SegueClassificationTest, UnwindFromAnotherSourceTellsTheDestinationOnceWhenPerformedDirectly) {
    auto unwind = VNTStoryboardUnwindSegue::unwindSegueWithDestination(s);
    // With no preparation beforehand, the unwind segue has to tell its destination itself, and the
    // hook then climbs from S to P.
    unwind->perform();  // not prepared by any segue controller
    EXPECT_EQ(log, (Log{"S disappearing", "P disappearing"}));

    log.clear();
    auto outlet = VNTStoryboardUnwindSegue::unwindSegueWithDestination(s);
    // With D as the source, the segue leaves telling the chain to the preparation. Nothing
    // prepares it in this test, so the log has to stay empty.
    outlet->setSourceControllerOutlet(d);
    EXPECT_EQ(outlet->sourceController(), d);
    outlet->performAction(nullptr);  // a controller of this system as source: its preparation tells the chain
    EXPECT_TRUE(log.empty());
}

TEST_F(SegueClassificationTest, UnwindActionOfAnInterfaceFileClimbsTheChain) {
    auto unwind = VNTStoryboardUnwindSegue::unwindSegueWithDestination(s);
    // The action is looked up by its string name and receives the segue as its sender. True means
    // that S handled it.
    EXPECT_TRUE(s->performAction("prepareForUnwind:", unwind));
    EXPECT_EQ(log, (Log{"S disappearing", "P disappearing"}));
}

TEST_F(SegueClassificationTest, ExtensionContextComesFromTheTopOfTheChain) {
    auto context = kit::make<kit::Object>();
    auto c = kit::make<RecordingController>(&log, "C");
    s->performSegue(segue(s, d), nullptr);
    d->performSegue(segue(d, c), nullptr);
    // The chain is C, D, S, P, and none of them has a context yet. Setting one on P afterwards and
    // reading it from C shows that the value is looked up through the chain on each call, not
    // copied when a segue runs.
    EXPECT_EQ(c->extensionContext(), nullptr);
    p->setExtensionContext(context);
    EXPECT_EQ(c->extensionContext(), context);
    EXPECT_EQ(p->extensionContext(), context);
}

using ViewControllerBaseTest = vnt::testing::ManualClockTest;

TEST_F(ViewControllerBaseTest, RootViewTellsItsControllerOfRealMovesOnly) {
    Log log;
    auto controller = kit::make<RecordingController>(&log, "C");
    // The loader supplies a VNTView as the root, since that is the class that reports its moves to
    // the controller.
    controller->setViewLoader([](kit::ViewController&) { return kit::make<VNTView>(kit::Rect{0, 0, 50, 50}); });
    auto root = std::dynamic_pointer_cast<VNTView>(controller->view());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->viewController(), controller);

    auto first = kit::make<kit::Window>();
    auto second = kit::make<kit::Window>();
    auto boxA = kit::make<kit::View>();
    auto boxB = kit::make<kit::View>();
    first->contentView()->addSubview(boxA);
    first->contentView()->addSubview(boxB);
    second->contentView()->addSubview(kit::make<kit::View>());

    // The root enters a window for the first time, so both hooks fire, the window hook before the
    // superview hook.
    boxA->addSubview(root);
    EXPECT_EQ(log, (Log{"C moved to window", "C moved to superview"}));
    log.clear();
    boxB->addSubview(root);  // same window
    EXPECT_EQ(log, Log{"C moved to superview"});
    log.clear();
    // Calls the hook by hand to imitate a repeated notification. The view compares its window with
    // the last one it reported and stays quiet when they match.
    root->viewDidMoveToWindow();  // the same window again
    EXPECT_TRUE(log.empty());
    // Moves straight from one window to the other, without a removal in between, and must still
    // count as a change of window.
    second->contentView()->addSubview(root);
    EXPECT_EQ(log, (Log{"C moved to window", "C moved to superview"}));
    EXPECT_EQ(root->lastWindow(), second);
}

TEST_F(ViewControllerBaseTest, FillColourGoesToTheLayerWithoutMakingOne) {
    auto view = kit::make<VNTView>();
    // Without a layer the colour has nowhere to go, and setting it must not create one as a side
    // effect.
    view->setFillColor(kit::Color::red());
    EXPECT_EQ(view->layer(), nullptr);
    view->setWantsLayer(true);
    view->setFillColor(kit::Color::blue());
    EXPECT_EQ(view->layer()->backgroundColor(), kit::Color::blue());
}

TEST_F(ViewControllerBaseTest, AppearanceFlagFollowsTheWindow) {
    Log log;
    auto controller = kit::make<RecordingController>(&log, "C");
    // Having a window is not enough: the flag stays false until the window is ordered in, and
    // falls back when it is ordered out.
    auto window = kit::Window::windowWithContentViewController(controller);
    EXPECT_FALSE(controller->isViewAppeared());
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(controller->isViewAppeared());
    window->orderOut();
    EXPECT_FALSE(controller->isViewAppeared());
}

TEST_F(ViewControllerBaseTest, StoryboardIdentifierIsTheClassName) {
    EXPECT_EQ(VNTViewController::storyboardID(), "VNTViewController");
    // The template argument picks the class whose name is returned, and it need not be a
    // controller.
    EXPECT_EQ(VNTViewController::storyboardID<VNTView>(), "VNTView");
}

TEST_F(ViewControllerBaseTest, ParentChainLookups) {
    auto top = kit::make<kit::ViewController>();
    auto middle = kit::make<kit::ViewController>();
    auto leaf = kit::make<kit::ViewController>();
    VantoraUtils::addChildViewControllerIfNo(top, middle);
    VantoraUtils::addChildViewControllerIfNo(middle, leaf);
    // Adding the same child again must change nothing, so the parent still counts one child.
    VantoraUtils::addChildViewControllerIfNo(middle, leaf);
    EXPECT_EQ(middle->childViewControllers().size(), 1u);
    EXPECT_EQ(VantoraUtils::ancestorViewController(leaf), top);
    // A controller without a parent is its own topmost ancestor, so this lookup gives the
    // controller itself rather than null.
    EXPECT_EQ(VantoraUtils::ancestorViewController(top), top);
    EXPECT_EQ(VantoraUtils::anyParentViewController(leaf), middle);
    EXPECT_EQ(VantoraUtils::windowController(leaf), nullptr);
}

TEST_F(ViewControllerBaseTest, SegueSenderOfAPlainSegueIsTheControlBeingDispatched) {
    auto plain = kit::make<kit::StoryboardSegue>("plain", nullptr, nullptr);
    EXPECT_EQ(VantoraUtils::segueSender(plain), nullptr);  // not a VNTUIApplication

    auto application = kit::make<VNTUIApplication>();
    // From here on the shared application can report the sender of the action in progress, which a
    // plain segue does not store itself.
    kit::Application::setShared(application);
    kit::Ref<kit::Object> seenDuringAction;
    class Target : public kit::Object, public kit::ActionTarget {
    public:
        // The callable is captured by value because the constructor parameter is gone by the time
        // the action runs.
        explicit Target(std::function<void()> f) { registerAction("go:", [f](const auto&) { f(); }); }
    };
    // The sender has to be read while the action runs, as it is cleared once the click has been
    // handled. The name registered by the target must match the one given to the button.
    auto target = kit::make<Target>([&] { seenDuringAction = VantoraUtils::segueSender(plain); });
    auto button = kit::Button::buttonWithTitle("Go", target, "go:");
    button->performClick(button);
    EXPECT_EQ(seenDuringAction, button);
    EXPECT_EQ(application->actionSender(), nullptr);
    EXPECT_EQ(VantoraUtils::segueSender(plain), nullptr);
}

TEST_F(ViewControllerBaseTest, WindowControllerHooksAndContentSwap) {
    auto windowController = kit::make<VNTWindowController>(kit::make<kit::Window>());
    int closes = 0;
    windowController->setWillClose([&] { ++closes; });
    // Makes the controller the delegate of its own window, so that closing the window reaches the
    // handler set above.
    windowController->window()->setDelegate(windowController);

    auto first = kit::make<kit::ViewController>();
    auto second = kit::make<kit::ViewController>();
    VantoraUtils::setContentViewControllerAsContentView(windowController, first);
    EXPECT_EQ(windowController->window()->contentView(), first->view());
    // The second call replaces content that is already in place. The old view must leave both its
    // superview and the window, or two controllers would have views in one window.
    VantoraUtils::setContentViewControllerAsContentView(windowController, second);
    EXPECT_EQ(windowController->contentViewController(), second);
    EXPECT_EQ(windowController->window()->contentView(), second->view());
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(first->view()->window(), nullptr);

    windowController->window()->close();
    EXPECT_EQ(closes, 1);
}

}  // namespace
