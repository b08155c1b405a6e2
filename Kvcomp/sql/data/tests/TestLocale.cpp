/*
 * Builds three fixed sets of regional settings and swaps them in for the current locale source.
 * The German and Japanese sets start from the United States one and override only what differs. A
 * TestLocale installs itself on construction, remembers the source it replaced and puts that back
 * when destroyed, calling DulProfileInfo::OnChange after each swap. Nested ones must therefore end
 * in reverse order.
 */
#include "TestLocale.h"

#include "DulProfileInfo.h"

DulLocaleItems UnitedStatesItems()
{
    DulLocaleItems items;
    items.listSeparator = ",";
    items.measurement = "1";
    items.clockFormat = "0";
    items.currencySymbol = "$";
    items.currencyPlacement = "0";
    items.currencyDigits = "2";
    items.decimalSeparator = ".";
    items.thousandSeparator = ",";
    items.digits = "2";
    items.dateSeparator = "/";
    items.timeSeparator = ":";
    items.shortDateFormat = "M/d/yy";
    items.shortDateType = "0";
    items.longDateFormat = "dddd, MMMM dd, yyyy";
    items.morningSymbol = "AM";
    items.afternoonSymbol = "PM";
    items.leadTimesWithZero = "0";
    items.leadFractionsWithZero = "1";
    // Index 0 is Sunday, and January for the months.
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const char* months[] = {"January", "February", "March", "April", "May", "June", "July",
                            "August", "September", "October", "November", "December"};
    for (int i = 0; i < 7; ++i)
        items.dayNames[i] = days[i];
    for (int i = 0; i < 12; ++i)
        items.monthNames[i] = months[i];
    return items;
}

DulLocaleItems GermanItems()
{
    // What is not set here stays as in the United States set: English day and month names, the
    // long date format and two currency digits.
    DulLocaleItems items = UnitedStatesItems();
    items.listSeparator = ";";
    items.measurement = "0";
    items.clockFormat = "1";
    items.currencySymbol = "\xe2\x82\xac";
    items.currencyPlacement = "3";
    items.decimalSeparator = ",";
    items.thousandSeparator = ".";
    items.dateSeparator = ".";
    items.shortDateFormat = "dd.MM.yyyy";
    items.shortDateType = "1";
    items.morningSymbol = "";
    items.afternoonSymbol = "";
    items.leadTimesWithZero = "1";
    return items;
}

DulLocaleItems JapaneseItems()
{
    // The clock format and time separator stay as in the United States set.
    DulLocaleItems items = UnitedStatesItems();
    items.measurement = "0";
    items.currencySymbol = "\xc2\xa5";
    items.currencyDigits = "0";
    items.shortDateFormat = "yyyy/MM/dd";
    items.shortDateType = "2";
    items.morningSymbol = "\xe5\x8d\x88\xe5\x89\x8d";
    items.afternoonSymbol = "\xe5\x8d\x88\xe5\xbe\x8c";
    items.japanese = true;
    return items;
}

// fItems is declared before fPrevious and so is filled first: once Install has the pointer, Read
// already has settings to return.
TestLocale::TestLocale(const DulLocaleItems& items) : fItems(items), fPrevious(Install(this))
{
    DulProfileInfo::OnChange();
}

TestLocale::~TestLocale()
{
    // The old source goes back before OnChange, so the notice is not given while this dying object
    // is still installed.
    Install(fPrevious);
    DulProfileInfo::OnChange();
}
