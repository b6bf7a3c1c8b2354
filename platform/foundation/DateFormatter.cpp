/*
 * Turns dates into text and back through an ICU formatter that is built on demand and cached. The
 * setters only store settings and drop the cached formatter; formatLocked builds the next one, and
 * the reading and writing methods go through it. One mutex covers the settings, the cache and the
 * whole ICU call, because formatting and parsing change state inside the ICU object.
 */
#include "foundation/DateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>

#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace kit {

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatterStyle style) {
    switch (style) {
        case DateFormatterStyle::Short:
            return icu::DateFormat::kShort;
        case DateFormatterStyle::Medium:
            return icu::DateFormat::kMedium;
        case DateFormatterStyle::Long:
            return icu::DateFormat::kLong;
        case DateFormatterStyle::Full:
            return icu::DateFormat::kFull;
        case DateFormatterStyle::None:
            break;
    }
    return icu::DateFormat::kNone;
}

UDate toUDate(DateFormatter::Date date) {
    // Floor rounds towards the past on both sides of 1970: half a millisecond before it becomes
    // -1, where a plain cast would give 0.
    auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch());
    return static_cast<UDate>(milliseconds.count());
}

// None for a time the clock cannot count (about 292 years either side of 1970).
std::optional<DateFormatter::Date> fromUDate(UDate date) {
    using Milliseconds = std::chrono::duration<double, std::milli>;
    constexpr auto latest = std::chrono::duration_cast<Milliseconds>(DateFormatter::Date::duration::max()).count();
    constexpr auto earliest = std::chrono::duration_cast<Milliseconds>(DateFormatter::Date::duration::min()).count();
    // Held a millisecond inside the limits, so that rounding cannot carry past them.
    if (!(date > earliest + 1 && date < latest - 1)) {
        // The test is written negated so that NaN, which fails both comparisons, ends here too.
        return std::nullopt;
    }
    // Rounding to whole milliseconds first makes the conversion to clock ticks integer arithmetic,
    // without the fractions a double would bring in.
    return DateFormatter::Date(std::chrono::duration_cast<DateFormatter::Date::duration>(
        std::chrono::milliseconds(static_cast<long long>(std::llround(date)))));
}

}  // namespace

DateFormatter::DateFormatter() = default;
DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateStyle(DateFormatterStyle style) {
    std::lock_guard lock(mutex_);
    dateStyle_ = style;
    // formatLocked looks at the pattern before the styles, so a pattern left here would hide the
    // new style.
    pattern_.clear();
    format_.reset();
}

void DateFormatter::setTimeStyle(DateFormatterStyle style) {
    std::lock_guard lock(mutex_);
    timeStyle_ = style;
    pattern_.clear();
    format_.reset();
}

void DateFormatter::setDateFormat(std::string pattern) {
    std::lock_guard lock(mutex_);
    pattern_ = std::move(pattern);
    // With an empty pattern neither a pattern nor a style is left: formatLocked then gives null,
    // and texts come out empty.
    dateStyle_ = timeStyle_ = DateFormatterStyle::None;
    format_.reset();
}

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(mutex_);
    if (!pattern_.empty()) {
        return pattern_;
    }
    // Only SimpleDateFormat can tell its pattern, while the cache holds the base type. The cast
    // also gives null when there is no formatter.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(formatLocked());
    if (!simple) {
        return {};
    }
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string text;
    pattern.toUTF8String(text);
    return text;
}

void DateFormatter::setLocaleIdentifier(std::string identifier) {
    std::lock_guard lock(mutex_);
    locale_ = std::move(identifier);
    format_.reset();
}

void DateFormatter::setTimeZoneIdentifier(std::string identifier) {
    std::lock_guard lock(mutex_);
    timeZone_ = std::move(identifier);
    format_.reset();
}

// The cache is tied to the resolved locale and zone, so a change of the current ones is noticed at
// the next call although no setter ran. The pointer stays owned by format_ and may be used only
// until the mutex is released.
icu::DateFormat* DateFormatter::formatLocked() const {
    std::string locale = locale_.empty() ? Locale::currentLocaleIdentifier() : locale_;
    std::string zone = timeZone_.empty() ? TimeZone::defaultTimeZoneIdentifier() : timeZone_;
    if (format_ && locale == formatLocale_ && zone == formatTimeZone_) {
        return format_.get();
    }
    format_.reset();
    icu::Locale icuLocale(locale.c_str());
    if (!pattern_.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        auto simple = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_), icuLocale, status);
        // Only errors count as failure; a warning, such as falling back to a parent locale,
        // passes. After an error format_ stays empty, so the next call tries again.
        if (U_FAILURE(status)) {
            return nullptr;
        }
        format_ = std::move(simple);
    } else if (dateStyle_ != DateFormatterStyle::None || timeStyle_ != DateFormatterStyle::None) {
        // A style of None becomes kNone, which leaves the date or the time out of the text.
        format_.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle_), icuStyle(timeStyle_), icuLocale));
        if (!format_) {
            return nullptr;
        }
    } else {
        return nullptr;
    }
    // The formatter takes ownership of the zone. For an identifier it doesn't know, ICU answers
    // with a zone that behaves like GMT, not with null.
    format_->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    // A lenient calendar would roll the thirtieth of February over into March.
    format_->setLenient(false);
    formatLocale_ = std::move(locale);
    formatTimeZone_ = std::move(zone);
    return format_.get();
}

std::string DateFormatter::stringFromDate(Date date) const {
    std::lock_guard lock(mutex_);
    icu::DateFormat* format = formatLocked();
    if (!format) {
        return {};
    }
    icu::UnicodeString text;
    format->format(toUDate(date), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<DateFormatter::Date> DateFormatter::dateFromString(std::string_view text) const {
    std::lock_guard lock(mutex_);
    icu::DateFormat* format = formatLocked();
    if (!format) {
        return std::nullopt;
    }
    // The length is passed along because a string_view need not end in a null character.
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    UDate date = format->parse(input, position);
    // ICU stops at the first character that doesn't fit and still reports success for what came
    // before. With "yyyy-MM-dd", the text "2024-05-01x" stops at index 10 of 11 and is refused
    // here.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
        return std::nullopt;
    }
    return fromUDate(date);
}

}  // namespace kit
