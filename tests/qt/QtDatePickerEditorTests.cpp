/*
 * Checks that a date picker in a shown window gets a real Qt editor, a calendar or a date field
 * depending on its style, and that picks travel back to the model. A test sets up the picker,
 * shows its window, fetches the widget through QtDatePickerEditor::editorFor and sends it keys;
 * the picker's action and proposed dates then arrive at an ExpiryOwner. The editor exists only
 * while the picker is visible, so editorFor is asked again after each change of visibility, once a
 * frame has been flushed.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDateTime>
#include <QTableView>
#include <QTest>

#include "PresenterTestSupport.h"
#include "appkit/ActionTarget.h"
#include "appkit/DatePicker.h"
#include "appkit/Popover.h"
#include "appkit/ViewController.h"
#include "qt/QtDatePickerEditor.h"

namespace kit::qt::testing {
namespace {

using Date = DatePicker::Date;

// Builds the date from local time, so at(2026, 12, 24, 17) is five in the afternoon wherever the
// test runs. Expected and actual values go through the same conversion and can be compared
// exactly.
Date at(int year, int month, int day, int hour = 0) {
    return Date(std::chrono::milliseconds(QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch()));
}

// Hears the picker's action and the dates it proposes, as the expiry control does.
class ExpiryOwner : public Object, public ActionTarget, public DatePickerCellDelegate {
public:
    // The pick is counted before picked runs. Tests that need no reaction leave picked empty, and
    // calling an empty std::function would throw, hence the check.
    ExpiryOwner() {
        registerAction("picked:", [this](const Ref<Object>&) {
            ++actions;
            if (picked) {
                picked();
            }
        });
    }
    // The proposal comes by reference but is only recorded, not changed, so the picker's date
    // should end up equal to the last one stored.
    void datePickerCellValidateProposedDateValue(const Ref<DatePickerCell>&, Date& proposed, double&) override {
        proposals.push_back(proposed);
    }
    int actions = 0;
    std::vector<Date> proposals;
    std::function<void()> picked;
};

class DatePickerEditorTest : public PresenterTest {
protected:
    // The maximum is 23:00 on 31 January rather than midnight, so that a time on that last day,
    // such as the 9:00 used below, still lies within the bounds.
    Ref<DatePicker> makePicker(Rect frame, DatePickerStyle style) {
        auto picker = make<DatePicker>(frame);
        picker->setDatePickerStyle(style);
        picker->setTarget(owner);
        // Must match the name registered in ExpiryOwner, colon included.
        picker->setAction("picked:");
        picker->setDelegate(owner);
        picker->setMinDate(at(2026, 12, 1));
        picker->setMaxDate(at(2027, 1, 31, 23));
        picker->setDateValue(at(2026, 12, 24, 17));
        window->contentView()->addSubview(picker);
        return picker;
    }

    Ref<ExpiryOwner> owner = make<ExpiryOwner>();
    Ref<Window> window = make<Window>(Rect{100, 100, 300, 240}, kWindowStyleMaskTitled);
};

TEST_F(DatePickerEditorTest, ACalendarPickerIsACalendarWhoseChosenDayGoesToTheModelWithItsTimeOfDay) {
    auto picker = makePicker(Rect{30, 30, 240, 180}, DatePickerStyle::ClockAndCalendar);
    show(window);
    auto* calendar = qobject_cast<QCalendarWidget*>(QtDatePickerEditor::editorFor(picker));
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->geometry(), presenter().rectInWidget(picker));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 24));
    EXPECT_EQ(calendar->minimumDate(), QDate(2026, 12, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2027, 1, 31));
    saveScreenshot(window, "date-picker-calendar");

    // The user moves to the next day and takes it.
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_TRUE(days);
    // The keys go to the table inside the calendar widget, which holds the day cells and moves
    // between them.
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner->actions > 0; }, 2000));
    // Two keys make one pick: Right moves from the 24th to the 25th and Return takes it. The
    // calendar knows only days, so the 17:00 in the expected date must come from the picker's
    // earlier value.
    EXPECT_EQ(owner->actions, 1);
    EXPECT_EQ(owner->proposals, std::vector<Date>{at(2026, 12, 25, 17)});
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 25, 17));
}

TEST_F(DatePickerEditorTest, AFieldPickerIsADateFieldWithinTheBoundsWhoseStepsArePicks) {
    auto picker = makePicker(Rect{30, 180, 160, 24}, DatePickerStyle::TextFieldAndStepper);
    picker->setDateValue(at(2027, 1, 31, 9));  // the last day allowed
    show(window);
    auto* field = qobject_cast<QDateEdit*>(QtDatePickerEditor::editorFor(picker));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->calendarPopup());
    EXPECT_EQ(field->date(), QDate(2027, 1, 31));
    EXPECT_EQ(field->geometry(), presenter().rectInWidget(picker));
    EXPECT_TRUE(field->displayFormat().contains("yyyy"));

    field->setFocus();
    // Arrow keys step the selected section, so the day is chosen first; otherwise they could step
    // the month or year.
    field->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(field, Qt::Key_Up);  // past the maximum: nothing changes
    QTest::keyClick(field, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner->actions > 0; }, 2000));
    // Down goes from the 31st to the 30th and the hour stays 9. The single action shows that the
    // refused Up sent none.
    EXPECT_EQ(picker->dateValue(), at(2027, 1, 30, 9));
    EXPECT_EQ(owner->actions, 1);
}

TEST_F(DatePickerEditorTest, TheEditorShowsAndHidesWithItsPickerAndTakesTheModelsDateAsItShows) {
    auto picker = makePicker(Rect{30, 30, 240, 180}, DatePickerStyle::ClockAndCalendar);
    show(window);
    ASSERT_TRUE(QtDatePickerEditor::editorFor(picker));
    picker->setHidden(true);
    presenter().flushFrame();
    EXPECT_FALSE(QtDatePickerEditor::editorFor(picker));

    // The date is set while there is no editor, so the calendar that appears next can have 2
    // January only from the model.
    picker->setDateValue(at(2027, 1, 2, 17));
    picker->setHidden(false);
    presenter().flushFrame();
    auto* calendar = qobject_cast<QCalendarWidget*>(QtDatePickerEditor::editorFor(picker));
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 1, 2));
    EXPECT_EQ(owner->actions, 0);  // showing the model's date is no pick

    // The picker itself is not hidden this time; taking its window off the screen is enough to end
    // the editor.
    window->orderOut();
    presenter().flushFrame();
    EXPECT_FALSE(QtDatePickerEditor::editorFor(picker));
}

TEST_F(DatePickerEditorTest, ACalendarInAPopoverShowsWhenThePopoverOpensAndGoesWithIt) {
    // As the expiry controls: a button opens a popover with a calendar, a pick closes it.
    auto picker = make<DatePicker>(Rect{0, 0, 240, 180});
    picker->setDatePickerStyle(DatePickerStyle::ClockAndCalendar);
    picker->setDateValue(at(2026, 12, 24, 17));
    auto content = make<ViewController>();
    content->setView(make<View>(Rect{0, 0, 240, 180}));
    content->view()->addSubview(picker);
    auto popover = make<Popover>();
    popover->setBehavior(PopoverBehavior::Transient);
    popover->setContentViewController(content);
    picker->setTarget(owner);
    picker->setAction("picked:");
    // The popover closes from within the picker's action, so the pick itself leads to the editor
    // going away.
    owner->picked = [popover] { popover->close(); };
    auto button = make<View>(Rect{20, 200, 200, 24});
    window->contentView()->addSubview(button);
    show(window);
    // The window is shown, but the picker's content is not in it and the popover is still closed,
    // so there is no editor yet.
    EXPECT_FALSE(QtDatePickerEditor::editorFor(picker));

    popover->showRelativeToRect(button->bounds(), button, kRectEdgeMinY);
    presenter().flushFrame();
    auto* calendar = qobject_cast<QCalendarWidget*>(QtDatePickerEditor::editorFor(picker));
    ASSERT_TRUE(calendar);
    // The calendar must sit in the popover's own top-level widget, not in that of the window
    // holding the button.
    EXPECT_EQ(calendar->window(), presenter().widgetForWindow(popover->window()));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 24));

    auto* days = calendar->findChild<QTableView*>();
    ASSERT_TRUE(days);
    QTest::keyClick(days, Qt::Key_Down);  // a week later
    QTest::keyClick(days, Qt::Key_Return);
    // Waits for the popover to close, the last effect of the pick, before reading the date. The
    // picker keeps its value, 24 plus 7 days at 17:00, although its popover is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popover->isShown(); }, 2000));
    EXPECT_EQ(picker->dateValue(), at(2026, 12, 31, 17));
    presenter().flushFrame();
    EXPECT_FALSE(QtDatePickerEditor::editorFor(picker));
}

}  // namespace
}  // namespace kit::qt::testing
