#pragma once

#include <cstdint>
#include <string>

#include "appkit/Point.h"
#include "foundation/Object.h"

namespace kit {

class Window;
class TrackingArea;

// Event types, with the platform's numbers.
enum class EventType {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    ApplicationDefined = 15,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
};

// Modifier flags, with the platform's bits; the low 16 bits are device dependent.
inline constexpr std::uint64_t kEventModifierFlagCapsLock = 1ull << 16;
inline constexpr std::uint64_t kEventModifierFlagShift = 1ull << 17;
inline constexpr std::uint64_t kEventModifierFlagControl = 1ull << 18;
inline constexpr std::uint64_t kEventModifierFlagOption = 1ull << 19;
inline constexpr std::uint64_t kEventModifierFlagCommand = 1ull << 20;
inline constexpr std::uint64_t kEventModifierFlagNumericPad = 1ull << 21;
inline constexpr std::uint64_t kEventModifierFlagHelp = 1ull << 22;
inline constexpr std::uint64_t kEventModifierFlagFunction = 1ull << 23;
inline constexpr std::uint64_t kEventModifierFlagDeviceIndependentFlagsMask = 0xffff0000ull;

// Virtual key codes of the keys the interface reacts to.
inline constexpr unsigned short kKeyCodeReturn = 36;
inline constexpr unsigned short kKeyCodeTab = 48;
inline constexpr unsigned short kKeyCodeSpace = 49;
inline constexpr unsigned short kKeyCodeDelete = 51;
inline constexpr unsigned short kKeyCodeEscape = 53;
inline constexpr unsigned short kKeyCodeForwardDelete = 117;
inline constexpr unsigned short kKeyCodeLeftArrow = 123;
inline constexpr unsigned short kKeyCodeRightArrow = 124;
inline constexpr unsigned short kKeyCodeDownArrow = 125;
inline constexpr unsigned short kKeyCodeUpArrow = 126;

// One input event. Tests and hosts build them with the factories and hand them to a window
// (Window::sendEvent) or to the application, as the system's event stream would.
class Event : public Object {
public:
    struct MouseFields {
        Point location;  // in the window's coordinates
        std::uint64_t modifierFlags = 0;
        long clickCount = 1;
        double deltaX = 0;
        double deltaY = 0;
    };
    struct KeyFields {
        std::string characters;
        std::string charactersIgnoringModifiers;  // the characters when left empty
        unsigned short keyCode = 0;
        std::uint64_t modifierFlags = 0;
        bool isARepeat = false;
    };

    static Ref<Event> mouseEvent(EventType type, const Ref<Window>& window, MouseFields fields);
    static Ref<Event> keyEvent(EventType type, const Ref<Window>& window, KeyFields fields);
    static Ref<Event> enterExitEvent(EventType type, const Ref<Window>& window, Point location,
                                     const Ref<TrackingArea>& trackingArea);
    // An event that carries nothing but its type and window (the empty events that views
    // send themselves).
    static Ref<Event> otherEvent(EventType type, const Ref<Window>& window, Point location = {});

    EventType type() const { return type_; }
    Ref<Window> window() const { return window_.lock(); }
    Point locationInWindow() const { return location_; }
    std::uint64_t modifierFlags() const { return modifierFlags_; }
    long clickCount() const { return clickCount_; }
    double deltaX() const { return deltaX_; }
    double deltaY() const { return deltaY_; }
    const std::string& characters() const { return characters_; }
    const std::string& charactersIgnoringModifiers() const { return charactersIgnoringModifiers_; }
    unsigned short keyCode() const { return keyCode_; }
    bool isARepeat() const { return isARepeat_; }
    Ref<TrackingArea> trackingArea() const { return trackingArea_; }
    // Seconds on the kit clock when the event was made.
    double timestamp() const { return timestamp_; }

    bool isMouseEvent() const;
    bool isKeyEvent() const { return type_ == EventType::KeyDown || type_ == EventType::KeyUp; }

    explicit Event(EventType type);

private:
    EventType type_;
    WeakRef<Window> window_;
    Point location_;
    std::uint64_t modifierFlags_ = 0;
    long clickCount_ = 0;
    double deltaX_ = 0;
    double deltaY_ = 0;
    std::string characters_;
    std::string charactersIgnoringModifiers_;
    unsigned short keyCode_ = 0;
    bool isARepeat_ = false;
    Ref<TrackingArea> trackingArea_;
    double timestamp_ = 0;
};

}  // namespace kit
