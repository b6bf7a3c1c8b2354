/*
 * Configures a fresh formatter on each call, so changing the returned one affects no other caller.
 */
#include "Utilities/NSDateFormatter+VantoraUtils.h"

namespace VantoraUtils {

kit::Ref<kit::DateFormatter> mediumDateFormatter() {
    auto formatter = kit::make<kit::DateFormatter>();
    formatter->setDateStyle(kit::DateFormatterStyle::Medium);
    formatter->setTimeStyle(kit::DateFormatterStyle::None);
    return formatter;
}

}  // namespace VantoraUtils
