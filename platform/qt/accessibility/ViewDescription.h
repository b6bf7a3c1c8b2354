#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

#include "foundation/Object.h"

namespace kit {
class View;
}

namespace kit::qt {

// What a screen reader is told about one of the model's views: whether it is an object of
// its own in the accessible tree (controls, texts, images, tables; plain containers are
// passed through), its role, name, value, states and the actions a person can do on it.
class ViewDescription {
public:
    // Whether the view is an object of the tree (its visibility aside).
    static bool isExposed(const Ref<View>& view);
    static QAccessible::Role role(const Ref<View>& view);
    // The interface file's label, the view's own title or text, the tied label, the tool
    // tip, or the placeholder of an empty field, in that order.
    static QString name(const Ref<View>& view);
    // A field's text, a pop-up's chosen item, a picker's date, a progress; never the text
    // of a secure field.
    static QString value(const Ref<View>& view);
    // The tool tip where it is not the name already.
    static QString description(const Ref<View>& view);
    static QAccessible::State state(const Ref<View>& view);
    static QStringList actions(const Ref<View>& view);
    // Runs the action as the person would (later, from the event loop, so that an action that
    // opens a menu or a modal window does not block the screen reader's call).
    static void perform(const Ref<View>& view, const QString& action);
    // Whether the view has the keyboard focus of the key window.
    static bool isFocused(const Ref<View>& view);
    // The texts a person reads in the view and its visible subviews, in order, joined by
    // spaces: a table row's or cell's text.
    static QString visibleText(const Ref<View>& view);
    // Whether the view and its ancestors show.
    static bool isShowing(const Ref<View>& view);
};

}  // namespace kit::qt
