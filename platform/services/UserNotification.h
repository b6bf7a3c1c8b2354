/*
 * Holds the texts, sound, date and user data of one notice as plain values, which
 * UserNotificationCenter reads when it schedules or delivers it. The object has no lock, so it
 * should be filled in before it is handed over.
 */
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "foundation/Notification.h"
#include "foundation/Object.h"

namespace kit {

inline constexpr const char* kUserNotificationDefaultSoundName = "DefaultSoundName";

// A message for the user outside the application's windows.
class UserNotification : public Object {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& subtitle() const { return subtitle_; }
    void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }
    const std::string& informativeText() const { return informativeText_; }
    void setInformativeText(std::string text) { informativeText_ = std::move(text); }
    // None means a silent delivery.
    const std::optional<std::string>& soundName() const { return soundName_; }
    void setSoundName(std::optional<std::string> name) { soundName_ = std::move(name); }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const UserInfo& userInfo() const { return userInfo_; }
    void setUserInfo(UserInfo info) { userInfo_ = std::move(info); }
    const std::optional<std::chrono::system_clock::time_point>& deliveryDate() const { return deliveryDate_; }
    // Read once, when the notice is scheduled: a later change does not move the delivery, and none
    // means no delay.
    void setDeliveryDate(std::optional<std::chrono::system_clock::time_point> date) { deliveryDate_ = date; }
    // Whether the notice was shown to the user when it was delivered.
    bool isPresented() const { return presented_; }
    // Set by the centre during delivery, before the notice joins the delivered list; setting it
    // elsewhere shows or hides nothing.
    void setPresented(bool presented) { presented_ = presented; }

private:
    std::string title_;
    std::string subtitle_;
    std::string informativeText_;
    std::optional<std::string> soundName_;
    std::string identifier_;
    UserInfo userInfo_;
    std::optional<std::chrono::system_clock::time_point> deliveryDate_;
    bool presented_ = false;
};

}  // namespace kit
