// What the connect handshake tells the server of the user's locale: its
// language and territory codes, the code page (65001, UTF-8), the decimal
// and thousands separators and the currency symbol.
#pragma once

#include <string>

namespace pvapi {

struct LocaleFields {
    std::string language;  // "de"
    std::string territory; // "DE"
    int codePage = 65001;
    std::string decimal;   // one character
    std::string thousands; // one character, or empty
    std::string currency;  // "€"
};

// The locale the environment names now (LC_ALL, LC_* and LANG).
LocaleFields UserLocaleFields();

// A real number read as the user's locale writes it, else with "." as its
// decimal separator; false when neither reads the whole text.
bool ReadReal(const std::string& text, double& value);

} // namespace pvapi
