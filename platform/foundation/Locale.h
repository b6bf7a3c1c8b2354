#pragma once

#include <string>

namespace kit {

// The user's current locale, which date formatters use unless told otherwise. Taken from the
// environment (LANG and friends) at first use; hosts and tests may replace it.
class Locale {
public:
    // An identifier such as "en_US" or "de_DE".
    static void setCurrentLocale(const std::string& identifier);
    static std::string currentLocaleIdentifier();
};

}  // namespace kit
