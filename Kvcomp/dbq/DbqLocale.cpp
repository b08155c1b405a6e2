/*
 * Keeps one shared set of regional settings and hands it out by reference. LoadLocale fills a
 * fresh set from the locale source, then assigns it over the shared one, so references stay valid
 * but show the new values.
 */
#include "DbqLocale.h"

#include "DbqText.h"

#include <DulLocaleSource.h>

#include <cstdlib>

namespace dbq {
namespace {

// Read from the library's start-up, which may run before other statics are made.
LocaleSettings& Settings()
{
    static LocaleSettings settings;
    return settings;
}

void Take(const CString& item, std::string& setting)
{
    const char* text = item;
    if (text && *text)
        setting.assign(text, CharLength(text));
}

} // namespace

const LocaleSettings& Locale()
{
    return Settings();
}

void LoadLocale()
{
    DulLocaleItems items = DulLocaleSource::Current().Read();
    // Starts from the defaults, so an empty item falls back to the default, not to the earlier
    // setting.
    LocaleSettings settings;
    Take(items.decimalSeparator, settings.decimal);
    Take(items.thousandSeparator, settings.thousands);
    Take(items.listSeparator, settings.list);
    Take(items.currencySymbol, settings.currency);
    Take(items.dateSeparator, settings.date);
    const char* placement = items.currencyPlacement;
    // Takes a single digit from 0 to 3: "2" gives 2, "12" leaves 0.
    if (placement && *placement >= '0' && *placement <= '3' && placement[1] == '\0')
        settings.currencyPlacement = *placement - '0';
    Settings() = settings;
}

} // namespace dbq
