#pragma once

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>

#include "appkit/DatePicker.h"

class QDate;
class QWidget;

namespace kit::qt {

// Real date editors over the model's date pickers while the presenter runs: a graphical
// picker (the clock and calendar style) shows as a calendar, any other as a date field
// whose calendar pops up. Each editor sits over its picker in the window's widget, follows
// it as it moves, shows and hides with it and takes its date and bounds as it shows; a
// date the user picks goes to the model (kept in the bounds, offered to the delegate, then
// the action), keeping the time of day of the picker's date.
class QtDatePickerEditor : public QObject {
public:
    // The model's date pickers get their editors from construction to destruction.
    QtDatePickerEditor();
    ~QtDatePickerEditor() override;
    // The running presenter's editor over the picker; none while the picker does not show.
    static QWidget* editorFor(const Ref<DatePicker>& picker);
    // The user's short date format with the whole year: two digits would read as the 1900s.
    // The drawn picker and its editor show dates alike.
    static QString dateFormat();

private:
    void adopt(const Ref<DatePicker>& picker);
    // Shows, moves or hides the picker's editor as the picker stands now.
    void place(const DatePicker* key);
    QWidget* makeEditor(const Ref<DatePicker>& picker, QWidget* parent);
    void pick(const WeakRef<DatePicker>& picker, const QDate& date);
    void remove(const DatePicker* key);

    struct Editor {
        WeakRef<DatePicker> picker;
        QPointer<QWidget> widget;
        int observer = 0;
    };
    std::map<const DatePicker*, Editor> editors_;
};

}  // namespace kit::qt
