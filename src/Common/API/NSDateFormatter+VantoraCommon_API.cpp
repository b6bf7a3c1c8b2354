#include "Common/API/NSDateFormatter+VantoraCommon_API.h"

namespace VantoraCommon_API {

namespace {

kit::Ref<kit::DateFormatter> makeFormatter(const char* pattern) {
    auto formatter = kit::make<kit::DateFormatter>();
    formatter->setLocaleIdentifier("en_US_POSIX");
    formatter->setDateFormat(pattern);
    return formatter;
}

}  // namespace

// The formatters are never destroyed: a worker may still read an answer while the process exits.
kit::Ref<kit::DateFormatter> apiDateFormatter() {
    static const auto* formatter = new kit::Ref<kit::DateFormatter>(makeFormatter("yyyy-MM-dd"));
    return *formatter;
}

kit::Ref<kit::DateFormatter> apiDateAndTimeFormatter2() {
    static const auto* formatter =
        new kit::Ref<kit::DateFormatter>(makeFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"));
    return *formatter;
}

}  // namespace VantoraCommon_API
