// The regional settings the library reads once at load: separators, the
// currency symbol and its placement, the date separator. Each is the first
// character (in UTF-8) of what the suite's locale source gives.
#pragma once

#include <string>

namespace dbq {

struct LocaleSettings {
    std::string decimal = ".";
    std::string thousands = ",";
    std::string list = ",";
    std::string currency = "$";
    int currencyPlacement = 0; // 0 front, 1 behind, 2 front with a blank, 3 behind with a blank
    std::string date = "/";
};

const LocaleSettings& Locale();
// Reads the settings again from the current locale source.
void LoadLocale();

} // namespace dbq
