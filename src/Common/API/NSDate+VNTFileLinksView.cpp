/*
 * Converts between time points and texts: the API conversions go through the shared fixed-pattern
 * formatters, while the text for display gets a formatter built on each call.
 */
#include "Common/API/NSDate+VNTFileLinksView.h"

#include "Common/API/NSDateFormatter+VantoraCommon_API.h"

namespace VNTFileLinksView {

std::optional<Date> dateWithApiDateString(std::string_view text) {
    return VantoraCommon_API::apiDateFormatter()->dateFromString(text);
}

std::optional<Date> dateWithApiDateAndTimeString(std::string_view text) {
    return VantoraCommon_API::apiDateAndTimeFormatter2()->dateFromString(text);
}

std::string stringWithApiDate(Date date) { return VantoraCommon_API::apiDateFormatter()->stringFromDate(date); }

std::string fileLinkViewStringIncludingTime(Date date, bool includingTime) {
    // Not one of the shared formatters, because setting styles and locale on those would change
    // how API dates are read everywhere.
    auto formatter = kit::make<kit::DateFormatter>();
    formatter->setDateStyle(kit::DateFormatterStyle::Medium);
    formatter->setTimeStyle(includingTime ? kit::DateFormatterStyle::Short : kit::DateFormatterStyle::None);
    formatter->setLocaleIdentifier("en_US");
    return formatter->stringFromDate(date);
}

}  // namespace VNTFileLinksView
