/*
 * Reads and replaces ICU's process-wide default locale, so a change also reaches ICU calls that
 * name no locale.
 */
#include "foundation/Locale.h"

#include <unicode/locid.h>

namespace kit {

void Locale::setCurrentLocale(const std::string& identifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(identifier.c_str()), status);
}

std::string Locale::currentLocaleIdentifier() {
    return icu::Locale::getDefault().getName();
}

}  // namespace kit
