#pragma once

#include <string>

#include "appkit/ActionCell.h"
#include "appkit/View.h"

namespace kit {

// A view that the user operates: it keeps its value in its cell and sends its action to
// its target (or through the responder chain) by way of the application, so that the
// application can watch every action. A press completes at once: the headless event
// stream has no mouse tracking. Main thread only.
class Control : public View {
public:
    explicit Control(Rect frame = {});
    void postInit() override;

    Ref<Cell> cell() const { return cell_; }
    void setCell(const Ref<Cell>& cell);
    // The cell a new control of the class gets.
    virtual Ref<Cell> makeCell() const { return make<ActionCell>(); }

    bool isEnabled() const { return cell_->isEnabled(); }
    virtual void setEnabled(bool enabled) { cell_->setEnabled(enabled); }
    virtual std::string stringValue() const { return cell_->stringValue(); }
    virtual void setStringValue(const std::string& text);
    virtual AttributedString attributedStringValue() const { return cell_->attributedStringValue(); }
    virtual void setAttributedStringValue(const AttributedString& text);
    double doubleValue() const { return cell_->doubleValue(); }
    void setDoubleValue(double value);
    long intValue() const { return long(cell_->doubleValue()); }
    void setIntValue(long value) { setDoubleValue(double(value)); }

    Ref<Object> target() const;
    void setTarget(const Ref<Object>& target);
    std::string action() const;
    void setAction(const std::string& action);
    TextAlignment alignment() const { return cell_->alignment(); }
    void setAlignment(TextAlignment alignment) { cell_->setAlignment(alignment); }
    const Font& font() const { return cell_->font(); }
    void setFont(const Font& font) { cell_->setFont(font); }
    Ref<Object> formatter() const { return cell_->formatter(); }
    void setFormatter(const Ref<Object>& formatter) { cell_->setFormatter(formatter); }
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool value) { continuous_ = value; }

    // Sends an action through the application; answers whether an object took it.
    virtual bool sendAction(const std::string& action, const Ref<Object>& target);
    // Acts as if the user clicked the control: an enabled control sends its action.
    virtual void performClick(const Ref<Object>& sender);
    void mouseDown(const Ref<Event>& event) override;
    void drawRect(const Rect& dirtyRect) override;

private:
    Ref<Cell> cell_;
    WeakRef<Object> target_;  // for cells that do not keep one
    std::string action_;
    bool continuous_ = false;
};

}  // namespace kit
