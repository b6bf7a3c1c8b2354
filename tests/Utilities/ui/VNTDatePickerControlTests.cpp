/*
 * Drives a date control and a drop-down through the same calls a user's click or pick would cause,
 * then checks what their helper views and the listening target end up holding. The fixture wires
 * button, popover, picker and target to one control, and each test starts from that wiring. A
 * click on the button leads to the popover, a pick leads to the button's title and the target's
 * action, and the target then reads the date back from the picker. The drop-down test stands apart
 * and needs no window or clock.
 */
#include <chrono>
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/PopUpButton.h"
#include "appkit/ViewController.h"
#include "Utilities/NSDateFormatter+VantoraUtils.h"
#include "Utilities/ui/VNTDatePickerControl.h"
#include "Utilities/ui/VNTDropDown.h"

using kit::Ref;
using Date = kit::DatePicker::Date;

namespace {

// The extra 12 hours put the date at midday, so a time zone shift of less than 12 hours leaves the
// calendar day as it was; day(1) is 36 hours after the epoch.
Date day(int daysFromEpoch) { return Date(std::chrono::hours(24 * daysFromEpoch + 12)); }

// The option view that owns the control: it reads the picker's date when it hears the
// control's action.
class Options : public kit::Object, public kit::ActionTarget {
public:
    // Holds the control weakly, but uses the locked pointer unchecked, so the control has to be
    // alive whenever the action fires. The fixture's member keeps it so.
    explicit Options(kit::WeakRef<VNTDatePickerControl> control) {
        registerAction("expiryChanged:", [this, control](const Ref<kit::Object>&) {
            datesRead.push_back(control.lock()->picker()->dateValue());
        });
    }
    std::vector<Date> datesRead;
};

// The control as an interface file makes it: the picker lives in the popover's content and
// is connected when that content loads; the picker's cell tells the control each proposal.
class DatePickerControlTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        options = kit::make<Options>(control);
        auto content = kit::make<kit::ViewController>();
        // Runs when the content's view loads, not here. The picker reaches the control only
        // through this block, and the first test expects it there before any click.
        content->setViewLoader([this](kit::ViewController&) {
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 200, 160});
            auto picker = kit::make<kit::DatePicker>(kit::Rect{0, 0, 200, 160});
            picker->setMinDate(day(100));
            picker->setMaxDate(day(130));
            // Lies between the bounds of 100 and 130, so no clamping takes place before a test
            // picks a date.
            picker->setDateValue(day(110));
            picker->setDelegate(control);
            view->addSubview(picker);
            control->setPicker(picker);
            return view;
        });
        popover->setContentViewController(content);
        control->setPopover(popover);
        control->setTargetButton(button);
        control->setTarget(options);
        control->setAction("expiryChanged:");
        control->awakeFromNib();

        button->setFrame({10, 10, 120, 24});
        window->setContentView(button);
        window->orderFront();
    }
    void TearDown() override {
        popover->close();
        ManualClockTest::TearDown();
    }
    static std::string medium(Date date) { return VantoraUtils::mediumDateFormatter()->stringFromDate(date); }

    Ref<VNTDatePickerControl> control = kit::make<VNTDatePickerControl>();
    Ref<Options> options;
    Ref<kit::Popover> popover = kit::make<kit::Popover>();
    // Made without a target, so a click can open the popover only through the wiring done in
    // SetUp.
    Ref<kit::Button> button = kit::Button::buttonWithTitle("", nullptr, "");
    Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 200, 100});
};

TEST_F(DatePickerControlTest, ButtonOpensThePopoverAtItsMinimumYEdge) {
    ASSERT_NE(control->picker(), nullptr);
    EXPECT_EQ(control->targetView(), button);
    button->performClick(nullptr);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(popover->positioningView(), button);
    EXPECT_EQ(popover->positioningRect(), button->bounds());
    EXPECT_EQ(popover->preferredEdge(), kit::kRectEdgeMinY);
    // Closed first, so the next click opens it afresh and picks up the changed edge.
    popover->close();

    control->setPopoverEdge(kit::kRectEdgeMaxX);
    button->performClick(nullptr);
    EXPECT_EQ(popover->preferredEdge(), kit::kRectEdgeMaxX);
}

TEST_F(DatePickerControlTest, PickingShowsTheDateClosesThePopoverAndTellsTheNewDateOnce) {
    button->performClick(nullptr);
    control->picker()->userPickDate(day(120));
    EXPECT_EQ(button->title(), medium(day(120)));
    EXPECT_FALSE(popover->isShown());
    // One entry, although the pick can reach the control both through the cell's delegate and
    // through the picker's action.
    EXPECT_EQ(options->datesRead, std::vector<Date>{day(120)});

    // The popover is closed by now; a later pick is still reported, as a second entry.
    control->picker()->userPickDate(day(115));
    EXPECT_EQ(options->datesRead, (std::vector<Date>{day(120), day(115)}));
}

TEST_F(DatePickerControlTest, PickIsClampedToThePickersBounds) {
    // Day 200 is past the maximum and becomes 130; day 1 below is under the minimum and becomes
    // 100. The target reads the clamped dates, not the proposed ones.
    control->picker()->userPickDate(day(200));
    EXPECT_EQ(control->picker()->dateValue(), day(130));
    EXPECT_EQ(button->title(), medium(day(130)));
    EXPECT_EQ(options->datesRead, std::vector<Date>{day(130)});
    control->picker()->userPickDate(day(1));
    EXPECT_EQ(options->datesRead, (std::vector<Date>{day(130), day(100)}));
}

TEST_F(DatePickerControlTest, PickerWithoutTheCellDelegateReportsThroughItsActionOnly) {
    control->picker()->setDelegate(nullptr);
    control->picker()->userPickDate(day(105));
    EXPECT_EQ(button->title(), medium(day(105)));
    EXPECT_EQ(options->datesRead, std::vector<Date>{day(105)});
}

TEST_F(DatePickerControlTest, NoPopoverWithoutAButtonOnScreen) {
    // Takes the button out of its window, which leaves the popover nothing on screen to attach to.
    window->setContentView(nullptr);
    button->performClick(nullptr);
    EXPECT_FALSE(popover->isShown());

    auto bare = kit::make<VNTDatePickerControl>();
    bare->setPopover(popover);
    bare->awakeFromNib();
    bare->buttonAction(nullptr);
    EXPECT_FALSE(popover->isShown());
    bare->datePickerAction(nullptr);  // no picker, no button: nothing to show
}

// ---- drop-down ----

TEST(DropDown, FillsThePopUpAndSelectsByIndex) {
    auto popUp = kit::make<kit::PopUpButton>();
    // These five titles must be gone afterwards, which shows that setItems replaces the menu and
    // does not append to it.
    popUp->addItemsWithTitles({"a", "b", "c", "d", "e"});
    auto dropDown = kit::make<VNTDropDown>();
    dropDown->setPopUpButton(popUp);
    dropDown->setItems({"1 day", "1 week", "1 month"});
    EXPECT_EQ(popUp->itemTitles(), (std::vector<std::string>{"1 day", "1 week", "1 month"}));
    dropDown->setSelectedItemIndex(2);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "1 month");

    // Without a pop-up button the drop-down still keeps its items and index itself.
    auto alone = kit::make<VNTDropDown>();
    alone->setItems({"x", "y"});
    alone->setSelectedItemIndex(1);
    EXPECT_EQ(alone->items(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(alone->selectedItemIndex(), 1u);
}

}  // namespace
