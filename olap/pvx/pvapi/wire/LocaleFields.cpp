/*
 * Queries the C library for the user's regional conventions and parses reals by them. Both public
 * functions create a locale object for the call, hand it to the _l functions and free it
 * afterwards, so the process-wide locale is left as it was. A locale that cannot be created leads
 * to the "C" locale rather than to an error.
 */
#include "LocaleFields.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace pvapi {

namespace {

std::string Info(nl_item item, locale_t locale)
{
    const char* text = nl_langinfo_l(item, locale);
    return text != nullptr ? text : "";
}

// The currency text carries its place in front ("-$", "+€", ".").
std::string CurrencySymbol(locale_t locale)
{
    std::string text = Info(CRNCYSTR, locale);
    if (!text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == '.'))
        text.erase(0, 1);
    return text;
}

bool ReadWhole(const std::string& text, locale_t locale, double& value)
{
    // newlocale may have returned null, and strtod_l must not be given that.
    if (text.empty() || locale == nullptr)
        return false;
    char* end = nullptr;
    double read = strtod_l(text.c_str(), &end, locale);
    // The parse must end at the last character: "12,5" reads as 12.5 under a comma locale, while
    // under "C" it stops at the comma and fails.
    if (end != text.c_str() + text.size())
        return false;
    value = read;
    return true;
}

} // namespace

LocaleFields UserLocaleFields()
{
    LocaleFields fields;
    locale_t locale = newlocale(LC_ALL_MASK, "", nullptr);
    if (locale == nullptr)
        locale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (locale == nullptr)
        return fields;
    fields.language = Info(_NL_ADDRESS_LANG_AB, locale);
    fields.territory = Info(_NL_ADDRESS_COUNTRY_AB2, locale);
    fields.decimal = Info(RADIXCHAR, locale);
    fields.thousands = Info(THOUSEP, locale);
    fields.currency = CurrencySymbol(locale);
    freelocale(locale);
    return fields;
}

bool ReadReal(const std::string& text, double& value)
{
    locale_t user = newlocale(LC_ALL_MASK, "", nullptr);
    bool read = ReadWhole(text, user, value);
    if (user != nullptr)
        freelocale(user);
    if (read)
        return true;
    locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    read = ReadWhole(text, c, value);
    if (c != nullptr)
        freelocale(c);
    return read;
}

} // namespace pvapi
