#pragma once

#include "foundation/Object.h"

namespace kit {

class View;

// The edges and sizes a constraint relates; the platform's values.
enum class LayoutAttribute {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
};

enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

using LayoutPriority = float;
inline constexpr LayoutPriority kLayoutPriorityRequired = 1000;
inline constexpr LayoutPriority kLayoutPriorityDefaultHigh = 750;
inline constexpr LayoutPriority kLayoutPriorityDefaultLow = 250;

// A relation between two views that the layout keeps: first item's attribute, related to
// the second item's attribute times the multiplier plus the constant, at a priority. The
// relation is kept as given, not solved: changing the state marks both items as needing
// layout, so that the next layout pass places them anew. The items are held weakly. Main
// thread only.
class LayoutConstraint : public Object {
public:
    LayoutConstraint(const Ref<View>& firstItem, const Ref<View>& secondItem, double constant = 0)
        : firstItem_(firstItem), secondItem_(secondItem), constant_(constant) {}
    LayoutConstraint(const Ref<View>& firstItem, LayoutAttribute firstAttribute, LayoutRelation relation,
                     const Ref<View>& secondItem, LayoutAttribute secondAttribute, double multiplier,
                     double constant)
        : firstItem_(firstItem),
          secondItem_(secondItem),
          constant_(constant),
          firstAttribute_(firstAttribute),
          secondAttribute_(secondAttribute),
          relation_(relation),
          multiplier_(multiplier) {}

    static Ref<LayoutConstraint> constraintWithItem(const Ref<View>& firstItem, LayoutAttribute firstAttribute,
                                                    LayoutRelation relation, const Ref<View>& secondItem,
                                                    LayoutAttribute secondAttribute, double multiplier,
                                                    double constant) {
        return make<LayoutConstraint>(firstItem, firstAttribute, relation, secondItem, secondAttribute, multiplier,
                                      constant);
    }

    Ref<View> firstItem() const { return firstItem_.lock(); }
    Ref<View> secondItem() const { return secondItem_.lock(); }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    LayoutRelation relation() const { return relation_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    void setConstant(double constant);
    LayoutPriority priority() const { return priority_; }
    void setPriority(LayoutPriority priority) { priority_ = priority; }

    bool isActive() const { return active_; }
    void setActive(bool active);

private:
    void invalidateItems();

    WeakRef<View> firstItem_;
    WeakRef<View> secondItem_;
    double constant_;
    LayoutAttribute firstAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutAttribute secondAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutRelation relation_ = LayoutRelation::Equal;
    double multiplier_ = 1.0;
    LayoutPriority priority_ = kLayoutPriorityRequired;
    bool active_ = false;
};

}  // namespace kit
