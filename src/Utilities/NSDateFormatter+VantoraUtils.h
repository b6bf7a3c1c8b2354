#pragma once

#include "foundation/DateFormatter.h"

namespace VantoraUtils {

// A new formatter with the medium date style and no time, in the user's locale and time zone.
kit::Ref<kit::DateFormatter> mediumDateFormatter();

}  // namespace VantoraUtils
