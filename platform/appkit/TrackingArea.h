#pragma once

#include <cstdint>

#include "appkit/Rect.h"
#include "foundation/Notification.h"
#include "foundation/Object.h"

namespace kit {

class Responder;

// Tracking-area options, with the platform's bits.
inline constexpr std::uint64_t kTrackingMouseEnteredAndExited = 0x01;
inline constexpr std::uint64_t kTrackingMouseMoved = 0x02;
inline constexpr std::uint64_t kTrackingCursorUpdate = 0x04;
inline constexpr std::uint64_t kTrackingActiveWhenFirstResponder = 0x10;
inline constexpr std::uint64_t kTrackingActiveInKeyWindow = 0x20;
inline constexpr std::uint64_t kTrackingActiveInActiveApp = 0x40;
inline constexpr std::uint64_t kTrackingActiveAlways = 0x80;
inline constexpr std::uint64_t kTrackingAssumeInside = 0x100;
inline constexpr std::uint64_t kTrackingInVisibleRect = 0x200;
inline constexpr std::uint64_t kTrackingEnabledDuringMouseDrag = 0x400;

// A region of a view whose owner hears the mouse entering, moving in and leaving it. The
// window delivers those events as the mouse events it receives move across the region.
class TrackingArea : public Object {
public:
    TrackingArea(Rect rect, std::uint64_t options, const Ref<Responder>& owner, UserInfo userInfo = {})
        : rect_(rect), options_(options), owner_(owner), userInfo_(std::move(userInfo)) {}

    Rect rect() const { return rect_; }
    std::uint64_t options() const { return options_; }
    Ref<Responder> owner() const { return owner_.lock(); }
    const UserInfo& userInfo() const { return userInfo_; }

private:
    Rect rect_;
    std::uint64_t options_;
    WeakRef<Responder> owner_;
    UserInfo userInfo_;
};

}  // namespace kit
