#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Object.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

namespace kit {

enum class DateFormatterStyle { None, Short, Medium, Long, Full };

// Dates to text and back, by a date and a time style of a locale or by a fixed pattern
// ("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"), in a time zone. Without a locale or time zone of its
// own it follows the current ones (kit::Locale, kit::TimeZone). Reading is strict: the whole
// text must match and impossible dates (the thirtieth of February) give none; fields the
// pattern lacks take their start values, so a date-only text is the start of that day.
// A formatter may be shared between threads.
class DateFormatter : public Object {
public:
    using Date = std::chrono::system_clock::time_point;

    DateFormatter();
    ~DateFormatter() override;

    void setDateStyle(DateFormatterStyle style);
    void setTimeStyle(DateFormatterStyle style);
    // Setting a pattern replaces the styles; setting a style drops the pattern.
    void setDateFormat(std::string pattern);
    std::string dateFormat() const;
    // "en_US_POSIX" for fixed formats that must not follow the user's settings; empty for
    // the current locale.
    void setLocaleIdentifier(std::string identifier);
    // An Olson identifier, "UTC" or "GMT+01:00"; empty for the current time zone.
    void setTimeZoneIdentifier(std::string identifier);

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    // The ICU formatter of the current settings, made when first needed; none for no style
    // and no pattern. Called with the mutex held.
    icu::DateFormat* formatLocked() const;

    mutable std::mutex mutex_;
    DateFormatterStyle dateStyle_ = DateFormatterStyle::None;
    DateFormatterStyle timeStyle_ = DateFormatterStyle::None;
    std::string pattern_;
    std::string locale_;
    std::string timeZone_;
    mutable std::unique_ptr<icu::DateFormat> format_;
    mutable std::string formatLocale_;
    mutable std::string formatTimeZone_;
};

}  // namespace kit
