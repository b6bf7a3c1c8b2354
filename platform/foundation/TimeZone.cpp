/*
 * Reads and replaces ICU's process-wide default time zone, converting identifiers between UTF-8
 * and ICU strings.
 */
#include "foundation/TimeZone.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace kit {

bool TimeZone::setDefaultTimeZone(const std::string& identifier) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    // For an identifier it doesn't know, ICU answers its "unknown" zone rather than null.
    if (!zone || *zone == icu::TimeZone::getUnknown()) {
        return false;
    }
    // adoptDefault takes ownership, hence the release.
    icu::TimeZone::adoptDefault(zone.release());
    return true;
}

std::string TimeZone::defaultTimeZoneIdentifier() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString identifier;
    zone->getID(identifier);
    std::string text;
    identifier.toUTF8String(text);
    return text;
}

}  // namespace kit
