/*
 * Checks how one error, or a chain of underlying errors, turns into texts, visibility, retries and
 * announcements in a button with a popover, a view and a label. Helpers build the errors, a
 * presenter is given one, and the test reads back the labels, tool tips or recorded calls; passing
 * null clears it. Time moves only when a test advances the manual clock, so fades can be examined
 * halfway. The button's tests also swap the process-wide main bundle to make its nib loadable, and
 * must put it back afterwards.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/Accessibility.h"
#include "appkit/AccessibilityAnnouncement.h"
#include "ScopedTemporaryHome.h"
#include "appkit/Event.h"
#include "appkit/Image.h"
#include "appkit/Popover.h"
#include "appkit/ViewController.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/IXErrorLabel.h"
#include "Utilities/ui/VNTErrorButton.h"
#include "Utilities/ui/VNTErrorPopover.h"
#include "Utilities/ui/VNTErrorView.h"

using kit::Ref;

namespace {

// The texts are passed on even when empty, so an error made here with no reason carries an empty
// why, unlike one from whatOnly, which has none at all.
Ref<kit::Error> failure(const std::string& what, const std::string& why, Ref<kit::Error> underlying = nullptr,
                        VantoraUtils::Retry retry = {}) {
    return VantoraUtils::errorWithDomain(VNTErrorDomain, VNTLocalFailureErrorCode, what, why, std::move(retry),
                                         std::move(underlying));
}

// An error of the client's domain that tells only what failed: no why text, no description.
Ref<kit::Error> whatOnly(const std::string& what, Ref<kit::Error> underlying = nullptr) {
    kit::Error::UserInfo info{{kit::kLocalizedFailureKey, what}};
    // The key is added only for a real error, so a chain's end has no entry instead of a null one.
    if (underlying) {
        info[kit::kUnderlyingErrorKey] = underlying;
    }
    return kit::Error::make(VNTErrorDomain, VNTLocalFailureErrorCode, std::move(info));
}

// Counts how often a button's own action arrives, apart from whatever the error presenters do with
// the same click.
class Presses : public kit::Object, public kit::ActionTarget {
public:
    Presses() {
        registerAction("press:", [this](const Ref<kit::Object>&) { ++count; });
    }
    int count = 0;
};

// ---- the caution button ----

// The main bundle of these tests holds the resource bundle with the error button's nib.
class ErrorButtonTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        auto main = kit::Bundle::mainBundle();
        // Path and identifier are saved before the main bundle is reconfigured, since other tests
        // in the process share it and TearDown needs the old values.
        savedPath = main->resourcePath();
        savedIdentifier = main->bundleIdentifier().value_or("");
        auto utils = home.root() / "Resources" / "UtilsBundleOSX.bundle";
        std::filesystem::create_directories(utils);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // written and closed before the bundle is opened from its path.
        std::ofstream(utils / "Info.json") << R"({"CFBundleIdentifier": "com.vantora.tests.UtilsBundleOSX"})";
        kit::Bundle::configureMainBundle((home.root() / "Resources").string(), "com.vantora.tests.errorbutton");
        VNTErrorPopover::registerNib(kit::Bundle::bundleWithPath(utils.string()));

        button = kit::Button::buttonWithTitle<VNTErrorButton>("", presses, "press:");
        button->setFrame({10, 10, 20, 20});
        // The fade runs on the layer; a button without one hides at once, as a later test shows.
        button->setWantsLayer(true);
        // Set before awakeFromNib, after which the button is expected to be hidden until it gets
        // an error.
        button->setAutoShow(true);
        button->awakeFromNib();
        content->addSubview(button);
        window->setContentView(content);
        window->makeKeyAndOrderFront();
    }
    // Closes every popover the test opened before the bundle is switched back; closing one that is
    // already closed has to be harmless here, as several tests close theirs.
    void TearDown() override {
        for (const auto& popover : shownPopovers) {
            popover->close();
        }
        kit::Bundle::configureMainBundle(savedPath, savedIdentifier);
        ManualClockTest::TearDown();
    }
    // Sends a mouse-down at (20, 20), the middle of a button that spans 10 to 30 on both axes.
    // Returns the popover only if it is on screen, otherwise null, and remembers it for TearDown.
    // The event goes straight to the button, so this works even when the button is in no window.
    Ref<kit::Popover> press() {
        button->mouseDown(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {.location = {20, 20}}));
        if (auto popover = button->popover(); popover && popover->isShown()) {
            shownPopovers.push_back(popover);
            return popover;
        }
        return nullptr;
    }

    ScopedTemporaryHome home;
    std::string savedPath;
    std::string savedIdentifier;
    Ref<Presses> presses = kit::make<Presses>();
    Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 300, 200});
    Ref<kit::View> content = kit::make<kit::View>(kit::Rect{0, 0, 300, 200});
    Ref<VNTErrorButton> button;
    std::vector<Ref<kit::Popover>> shownPopovers;
};

TEST_F(ErrorButtonTest, ShowsItselfOnlyWhileAnErrorIsSet) {
    EXPECT_EQ(button->image(), kit::Image::imageNamed(kit::kImageNameCaution));
    EXPECT_TRUE(button->isHidden());
    auto error = failure("Upload failed", "The file is too large.");
    button->setPresentingError(error);
    EXPECT_FALSE(button->isHidden());
    EXPECT_NE(button->layer()->animationForKey("fadeIn"), nullptr);
    // The fade-in is gone after half a second, so the same error set again below would reveal a
    // restarted one.
    advance(0.5);
    EXPECT_EQ(button->layer()->animationForKey("fadeIn"), nullptr);

    button->setPresentingError(error);  // the same error: no new fade
    EXPECT_EQ(button->layer()->animationForKey("fadeIn"), nullptr);

    button->setPresentingError(nullptr);
    // Hiding waits for the fade-out: at 0.49 seconds the button is still visible, and the last
    // 0.01 completes the half second.
    advance(0.49);
    EXPECT_FALSE(button->isHidden());
    advance(0.01);
    EXPECT_TRUE(button->isHidden());
}

TEST_F(ErrorButtonTest, ButtonWithoutALayerHidesAtOnceWhenCleared) {
    auto plain = kit::make<VNTErrorButton>();
    plain->setAutoShow(true);
    plain->awakeFromNib();
    plain->setPresentingError(failure("Upload failed", ""));
    EXPECT_FALSE(plain->isHidden());
    // The clock is not advanced before the next check, so hiding has to happen inside this call.
    plain->setPresentingError(nullptr);
    EXPECT_TRUE(plain->isHidden());
}

TEST_F(ErrorButtonTest, PressWithoutAnErrorOpensNoPopover) {
    EXPECT_EQ(press(), nullptr);
    EXPECT_EQ(button->popover(), nullptr);
    EXPECT_EQ(presses->count, 1);  // the button's own press still happens
}

TEST_F(ErrorButtonTest, PopoverShowsTheErrorTextsAboveTheButton) {
    struct Case {
        const char* name;
        Ref<kit::Error> error;
        std::string title;
        std::string details;
        std::string toolTip;
    };
    // Texts of a chain are joined by line breaks, innermost first: "Upload failed" under "Sending
    // failed" gives "Upload failed\nSending failed". With a why, the joined whats are the title
    // and the why is the details. With no why anywhere, the title is "Error" and the whats move to
    // the details. The tool tip is title, colon and details, or the details alone when the title
    // is empty.
    const std::vector<Case> cases = {
        {"what and why", failure("Upload failed", "The file is too large."), "Upload failed", "The file is too large.",
         "Upload failed: The file is too large."},
        // A why-only error's what text is the empty string, not none.
        {"why only", failure("", "No connection."), "", "No connection.", "No connection."},
        {"no why in the chain", whatOnly("Sending failed", whatOnly("Upload failed")), "Error",
         "Upload failed\nSending failed", "Error: Upload failed\nSending failed"},
        {"chain", failure("Sending failed", "", failure("Upload failed", "Too large.")), "Upload failed\nSending failed",
         "Too large.", "Upload failed\nSending failed: Too large."},
    };
    for (const auto& c : cases) {
        button->setPresentingError(c.error);
        // Resting the pointer on the sign tells the same texts.
        EXPECT_EQ(button->toolTip(), c.toolTip) << c.name;
        // Pressed anew for each case, because the labels belong to the popover that the latest
        // press loaded.
        auto popover = press();
        ASSERT_NE(popover, nullptr) << c.name;
        EXPECT_EQ(button->titleLabel()->stringValue(), c.title) << c.name;
        EXPECT_EQ(button->detailsLabel()->stringValue(), c.details) << c.name;
    }
    auto popover = button->popover();
    EXPECT_EQ(popover->behavior(), kit::PopoverBehavior::Transient);
    EXPECT_EQ(popover->positioningView(), button);
    EXPECT_EQ(popover->positioningRect(), button->bounds());
    EXPECT_EQ(popover->preferredEdge(), kit::kRectEdgeMaxY);
    auto ok = button->okButton();
    ASSERT_NE(ok, nullptr);
    // The OK button is the popover window's default button, the one the Return key presses.
    EXPECT_EQ(ok->window()->defaultButtonCell(), ok->buttonCell());
    ok->performClick(nullptr);
    EXPECT_FALSE(popover->isShown());
}

TEST_F(ErrorButtonTest, ThePopoverGrowsToHoldItsTextsWhole) {
    const std::string reason =
        "Changing \"Expires after the number of downloads\" is not enabled for your account. Please contact your "
        "administrator to have it enabled, or send the request with the settings your account allows.";
    // Zero means no popover has been measured yet. The short text must come first in the list,
    // since the second pass compares its height with the first.
    double shortHeight = 0;
    for (const auto& [title, details] : {std::pair<std::string, std::string>{"Not allowed", "No."},
                                         std::pair<std::string, std::string>{"Changing the expiry is not enabled", reason}}) {
        SCOPED_TRACE(details);
        button->setPresentingError(failure(title, details));
        auto popover = press();
        ASSERT_NE(popover, nullptr);
        const auto titleFrame = button->titleLabel()->frame();
        const auto detailsFrame = button->detailsLabel()->frame();
        const auto view = popover->contentViewController()->view()->bounds();
        // Every glyph of the details gets room at half the font's size wide, lines 1.2 high.
        const double size = button->detailsLabel()->font().pointSize;
        const double lines = std::ceil(details.size() * 0.5 * size / detailsFrame.width());
        // A lower bound on the height needed. With 100 characters at size 12 in a width of 200,
        // 100 * 0.5 * 12 / 200 gives 3 lines, and 3 * 1.2 * 12 asks for a height of at least 43.2.
        EXPECT_GE(detailsFrame.height(), lines * 1.2 * size);
        // Y grows upwards here, so the title's lower edge has to be at or over the details' upper
        // edge.
        EXPECT_GE(titleFrame.minY(), detailsFrame.maxY()) << "the title above the details";
        EXPECT_LE(detailsFrame.minY(), detailsFrame.maxY());
        EXPECT_GE(button->okButton()->frame().maxY(), 0.0);
        EXPECT_LE(button->okButton()->frame().maxY(), detailsFrame.minY()) << "OK below the details";
        EXPECT_LE(titleFrame.maxY(), view.maxY()) << "the popover holds its title";
        if (shortHeight == 0) {
            shortHeight = view.height();
        } else {
            EXPECT_GT(view.height(), shortHeight) << "a longer text makes a taller popover";
        }
    }
}

TEST_F(ErrorButtonTest, EveryPressLoadsANewPopoverAndClosesTheEarlierOne) {
    button->setPresentingError(failure("Upload failed", "Too large."));
    auto first = press();
    // Pressed while the first popover is still open, so the button itself has to close it; both
    // are kept to compare.
    auto second = press();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isShown());
    EXPECT_TRUE(second->isShown());
}

TEST_F(ErrorButtonTest, NoPopoverForAButtonOffScreenOrWithoutItsNib) {
    button->setPresentingError(failure("Upload failed", "Too large."));
    // The error stays set, so the missing window is the only reason for no popover.
    button->removeFromSuperview();
    EXPECT_EQ(press(), nullptr);
    EXPECT_EQ(button->popover(), nullptr);

    content->addSubview(button);
    // The button is back on screen and this folder is never created, so now it is the nib that
    // cannot be found. The popover has to stay null and not be left half made.
    kit::Bundle::configureMainBundle((home.root() / "elsewhere").string(), "com.vantora.tests.nobundle");
    EXPECT_EQ(press(), nullptr);
    EXPECT_EQ(button->popover(), nullptr);
}

// ---- what a screen reader is told ----

// The views an announcement was asked for, while it lives.
class Announcements {
public:
    // The observer captures this object's address, so the destructor has to remove it; otherwise a
    // later announcement would write into a destroyed vector.
    Announcements()
        : token_(kit::NotificationCenter::defaultCenter().addObserver(
              kit::AccessibilityAnnouncement::kRequestedNotification, nullptr,
              [this](const kit::Notification& notice) { views.push_back(notice.object); })) {}
    ~Announcements() { kit::NotificationCenter::defaultCenter().removeObserver(token_); }
    std::vector<Ref<kit::Object>> views;

private:
    // Declared after the vector, so the vector already exists when the constructor registers the
    // observer that fills it.
    kit::NotificationCenter::Token token_;
};

using ErrorAnnouncementTest = vnt::testing::ManualClockTest;

TEST_F(ErrorAnnouncementTest, ErrorsShownInALabelOrViewAreReadOutAndTheButtonIsNamedByItsError) {
    Announcements announced;
    auto label = kit::make<IXErrorLabel>();
    auto view = kit::make<VNTErrorView>();
    label->setPresentingError(failure("Sign-in failed", "", failure("", "Wrong password.")));
    label->setPresentingError(nullptr);  // clearing is not read out
    view->setPresentingError(failure("Sending failed", "Too large."));
    view->setPresentingError(nullptr);
    // Exactly two entries in this order: one for each error set, none for the two clearings.
    EXPECT_EQ(announced.views, (std::vector<Ref<kit::Object>>{label, view}));

    auto button = kit::make<VNTErrorButton>();
    button->setPresentingError(failure("Expiry not allowed", "Ask your administrator."));
    // The accessibility label has the same form as the tool tip, what and why joined by a colon,
    // and becomes empty once the error is cleared.
    EXPECT_EQ(kit::Accessibility::label(*button), "Expiry not allowed: Ask your administrator.");
    button->setPresentingError(nullptr);
    EXPECT_EQ(kit::Accessibility::label(*button), "");
}

// ---- the error view ----

using ErrorViewTest = vnt::testing::ManualClockTest;

TEST_F(ErrorViewTest, ShowsTheNearestTextsAndKeepsThemWhenCleared) {
    auto view = kit::make<VNTErrorView>(kit::Rect{0, 0, 200, 80});
    view->setWantsLayer(true);
    view->setHidden(true);
    auto what = kit::TextField::labelWithString("");
    auto why = kit::TextField::labelWithString("");
    view->setWhatLabel(what);
    view->setWhyLabel(why);

    // The view looks for each text separately and takes the nearest one that is not empty: the
    // what comes from the outer error, the why from the one beneath. Unlike the popover, it does
    // not join the whats.
    view->setPresentingError(failure("Sending failed", "", failure("Upload failed", "Too large.")));
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(what->stringValue(), "Sending failed");
    EXPECT_EQ(why->stringValue(), "Too large.");

    // With both texts empty, the what label falls back to a fixed phrase and the why label is
    // emptied, so nothing of the previous error remains.
    view->setPresentingError(failure("", ""));
    EXPECT_EQ(what->stringValue(), "Error occured");
    EXPECT_EQ(why->stringValue(), "");

    view->setPresentingError(nullptr);
    // Lets the half-second fade-out finish. The labels keep their texts through it, so the view
    // does not go blank while still visible.
    advance(0.5);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(what->stringValue(), "Error occured");
}

TEST_F(ErrorViewTest, RetryButtonRunsTheRetryBlocksOfTheChainInnermostFirst) {
    auto view = kit::make<VNTErrorView>();
    std::vector<std::string> runs;
    // Each block records its name in the shared vector, so the order of the runs can be compared
    // as well as their number.
    auto inner = failure("Upload failed", "", nullptr, [&] { runs.push_back("inner"); });
    view->setPresentingError(failure("Sending failed", "", inner, [&] { runs.push_back("outer"); }));
    auto retry = kit::Button::buttonWithTitle("Retry", nullptr, "");
    // Connected after the error was set, and the button was made without a target; the view makes
    // itself the target and looks up the retries when clicked.
    view->setRetryButton(retry);
    EXPECT_EQ(view->retryButton(), retry);
    EXPECT_EQ(retry->target(), view);
    retry->performClick(nullptr);
    EXPECT_EQ(runs, (std::vector<std::string>{"inner", "outer"}));
}

// ---- the error label ----

using ErrorLabelTest = vnt::testing::ManualClockTest;

TEST_F(ErrorLabelTest, ShowsTheNearestWhyOrASingleSpaceAndIsEnabledOnlyWithAnError) {
    auto label = kit::make<IXErrorLabel>();
    EXPECT_FALSE(label->isEnabled());
    label->setPresentingError(failure("Sign-in failed", "", failure("", "Wrong password.")));
    EXPECT_EQ(label->stringValue(), "Wrong password.");
    EXPECT_TRUE(label->isEnabled());
    // This error has a what but no why. The label never shows the what, so it falls back to the
    // single space it also shows when cleared, but it stays enabled because an error is set.
    label->setPresentingError(whatOnly("Sign-in failed"));
    EXPECT_EQ(label->stringValue(), " ");
    label->setPresentingError(nullptr);
    EXPECT_EQ(label->stringValue(), " ");
    EXPECT_FALSE(label->isEnabled());
}

TEST_F(ErrorLabelTest, RegisteredButtonClearsTheErrorBeforeItsOwnActionAndIsWrappedOnce) {
    // The sign-in action looks at the label when it runs.
    class SignIn : public kit::Object, public kit::ActionTarget {
    public:
        // Records the label's error at the moment the action runs, which shows whether clearing
        // came before it or after it.
        explicit SignIn(Ref<IXErrorLabel> label) {
            registerAction("signIn:", [this, label](const Ref<kit::Object>&) {
                errorsSeen.push_back(label->presentingError());
            });
        }
        std::vector<Ref<kit::Error>> errorsSeen;
    };
    auto label = kit::make<IXErrorLabel>();
    auto target = kit::make<SignIn>(label);
    auto signIn = kit::Button::buttonWithTitle("Sign in", target, "signIn:");
    label->registerClearButton(signIn);
    // Registering the same button twice must not put a second proxy in front of the first, which
    // would make the proxy's target another proxy.
    label->registerClearButton(signIn);
    auto proxy = std::dynamic_pointer_cast<NSControlActionProxy>(signIn->target());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->controlTarget(), target);  // one proxy, straight in front of the button's target

    label->setPresentingError(failure("Sign-in failed", "Wrong password."));
    signIn->performClick(nullptr);
    EXPECT_EQ(label->presentingError(), nullptr);
    // Once, with the label already cleared.
    EXPECT_EQ(target->errorsSeen, std::vector<Ref<kit::Error>>{nullptr});
}

TEST_F(ErrorLabelTest, TypingInARegisteredFieldClearsAtTheFirstChange) {
    auto label = kit::make<IXErrorLabel>();
    auto password = kit::make<kit::TextField>();
    auto other = kit::make<kit::TextField>();
    // Fields are handed over before awakeFromNib, the call after which their changes are listened
    // to.
    label->setClearTextFields({password});
    label->awakeFromNib();
    label->setPresentingError(failure("Sign-in failed", "Wrong password."));
    // This field was never registered, so typing in it must leave the error alone. One character
    // in the registered field is enough to clear it.
    other->userSetText("x");
    EXPECT_NE(label->presentingError(), nullptr);
    password->userSetText("s");
    EXPECT_EQ(label->presentingError(), nullptr);
    EXPECT_EQ(label->stringValue(), " ");
}

TEST_F(ErrorLabelTest, OutletButtonsAreRegisteredOnAwaking) {
    auto label = kit::make<IXErrorLabel>();
    auto target = kit::make<Presses>();
    auto button = kit::Button::buttonWithTitle("Sign in", target, "press:");
    label->setClearButtons({button});
    // Does for the outlet's buttons what registerClearButton does for a single one: a click clears
    // the error and still reaches the button's own target, once.
    label->awakeFromNib();
    label->setPresentingError(failure("Sign-in failed", "Wrong password."));
    button->performClick(nullptr);
    EXPECT_EQ(label->presentingError(), nullptr);
    EXPECT_EQ(target->count, 1);
}

}  // namespace
