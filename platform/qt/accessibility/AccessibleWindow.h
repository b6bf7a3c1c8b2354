#pragma once

#include <QAccessibleWidget>
#include <vector>

namespace kit::qt {

class WindowWidget;

// A shown window as an accessible window (a dialog for a sheet): its objects are the views
// of its content that a person perceives or acts on, then the Qt widgets placed in it (the
// menu bar, the editors over fields and date pickers). Its focused object is the model's
// first responder.
class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(WindowWidget* widget);

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    WindowWidget* windowWidget() const;
    std::vector<QAccessibleInterface*> children() const;
};

}  // namespace kit::qt
