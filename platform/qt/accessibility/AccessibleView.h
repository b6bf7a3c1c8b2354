#pragma once

#include <QAccessible>
#include <vector>

#include "foundation/Object.h"

namespace kit {
class View;
}

namespace kit::qt {

// One of the model's views as an accessible object: what ViewDescription says of it, its
// rectangle on the screen, the objects below it, and its actions. A progress indicator and a
// date picker also give their value as a number; an editable text (never a secure field's)
// and a date picker give their text through the text interface, which is what screen readers
// read and what Qt's bridge tells changes of.
class AccessibleView : public QAccessibleInterface,
                       public QAccessibleActionInterface,
                       public QAccessibleValueInterface,
                       public QAccessibleTextInterface {
public:
    explicit AccessibleView(const Ref<View>& view);

    Ref<View> view() const { return view_.lock(); }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 0; }

    // Whether the view gives its text through the text interface.
    static bool offersText(const Ref<View>& view);
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int startOffset, int endOffset) override {}
    void removeSelection(int selectionIndex) override {}
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {}
    int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int position) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override { return -1; }
    void scrollToSubstring(int startIndex, int endIndex) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    // The interfaces of the objects below the view.
    std::vector<QAccessibleInterface*> children() const;

    WeakRef<View> view_;
};

}  // namespace kit::qt
