#pragma once

#include <cstdint>
#include <string>

#include "appkit/ActionCell.h"

namespace kit {

// Button types and bezel styles, with the platform's values.
using ButtonType = unsigned long;
inline constexpr ButtonType kButtonTypeMomentaryLight = 0;
inline constexpr ButtonType kButtonTypePushOnPushOff = 1;
inline constexpr ButtonType kButtonTypeToggle = 2;
inline constexpr ButtonType kButtonTypeSwitch = 3;  // a check box
inline constexpr ButtonType kButtonTypeRadio = 4;
inline constexpr ButtonType kButtonTypeMomentaryChange = 5;
inline constexpr ButtonType kButtonTypeOnOff = 6;
inline constexpr ButtonType kButtonTypeMomentaryPushIn = 7;

using BezelStyle = unsigned long;
inline constexpr BezelStyle kBezelStyleRounded = 1;
inline constexpr BezelStyle kBezelStyleRegularSquare = 2;
inline constexpr BezelStyle kBezelStyleShadowlessSquare = 6;
inline constexpr BezelStyle kBezelStyleCircular = 7;
inline constexpr BezelStyle kBezelStyleTexturedSquare = 8;
inline constexpr BezelStyle kBezelStyleSmallSquare = 10;
inline constexpr BezelStyle kBezelStyleTexturedRounded = 11;
inline constexpr BezelStyle kBezelStyleRoundRect = 12;
inline constexpr BezelStyle kBezelStyleRecessed = 13;
inline constexpr BezelStyle kBezelStyleInline = 15;

enum class CellImagePosition { NoImage = 0, ImageOnly = 1, ImageLeft = 2, ImageRight = 3, ImageBelow = 4, ImageAbove = 5 };

// The state and drawing of a button: title, images, type, bezel and key equivalent. It
// draws its image and its title through drawImage and drawTitle, so that subclasses can
// move or recolour them.
class ButtonCell : public ActionCell {
public:
    const std::string& title() const { return title_; }
    // Setting the title also sets the attributed title to the plain text.
    void setTitle(const std::string& title);
    const AttributedString& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(const AttributedString& title);
    Ref<Image> alternateImage() const { return alternateImage_; }
    void setAlternateImage(const Ref<Image>& image) { alternateImage_ = image; redraw(); }
    ButtonType buttonType() const { return buttonType_; }
    void setButtonType(ButtonType type) { buttonType_ = type; redraw(); }
    BezelStyle bezelStyle() const { return bezelStyle_; }
    void setBezelStyle(BezelStyle style) { bezelStyle_ = style; redraw(); }
    bool isBordered() const { return bordered_; }
    void setBordered(bool value) { bordered_ = value; redraw(); }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    std::uint64_t keyEquivalentModifierMask() const { return keyEquivalentModifierMask_; }
    void setKeyEquivalentModifierMask(std::uint64_t mask) { keyEquivalentModifierMask_ = mask; }
    CellImagePosition imagePosition() const { return imagePosition_; }
    void setImagePosition(CellImagePosition position) { imagePosition_ = position; redraw(); }
    bool allowsMixedState() const { return allowsMixedState_; }
    void setAllowsMixedState(bool value) { allowsMixedState_ = value; }
    bool showsBorderOnlyWhileMouseInside() const { return showsBorderOnlyWhileMouseInside_; }
    void setShowsBorderOnlyWhileMouseInside(bool value) { showsBorderOnlyWhileMouseInside_ = value; redraw(); }
    // Whether a click changes the state (check boxes, radio buttons, toggles).
    bool changesStateWhenClicked() const;

    void drawInteriorWithFrame(const Rect& frame, const Ref<View>& view) override;
    // Draws the title into the frame; answers the rectangle it used.
    virtual Rect drawTitle(const AttributedString& title, const Rect& frame, const Ref<View>& view);
    virtual void drawImage(const Ref<Image>& image, const Rect& frame, const Ref<View>& view);
    virtual void drawBezel(const Rect& frame, const Ref<View>& view) {}

private:
    std::string title_;
    AttributedString attributedTitle_;
    Ref<Image> alternateImage_;
    ButtonType buttonType_ = kButtonTypeMomentaryPushIn;
    BezelStyle bezelStyle_ = kBezelStyleRounded;
    bool bordered_ = true;
    std::string keyEquivalent_;
    std::uint64_t keyEquivalentModifierMask_ = 0;
    CellImagePosition imagePosition_ = CellImagePosition::NoImage;
    bool allowsMixedState_ = false;
    bool showsBorderOnlyWhileMouseInside_ = false;
};

}  // namespace kit
