// The process-wide copy of the user's international settings that every
// mask, literal conversion and text output uses: separators, currency, date
// and time formats, clock and leading-zero rules. Unusable separators and
// date formats are replaced, each with a message saying so.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

class DulProfileInfo;
// The profile object the library keeps from its first use on.
KVSQL_EXPORT DulProfileInfo& DulGetProfile();

class KVSQL_EXPORT DulProfileInfo {
public:
    enum Units { Metric = 0, US = 1 };
    enum ClockFormat { TwelveHour = 0, TwentyFourHour = 1 };
    enum CurrencyPlacement { Prefix = 0, Suffix = 1, PrefixWithSpace = 2, SuffixWithSpace = 3 };

    // The first object reads the settings; later ones share them.
    DulProfileInfo();
    ~DulProfileInfo();
    DulProfileInfo(const DulProfileInfo&) = delete;
    DulProfileInfo& operator=(const DulProfileInfo&) = delete;

    static const CString& ListSeparator() { EnsureLoaded(); return fListSeparator; }
    static Units Measurement() { EnsureLoaded(); return fUnits; }
    static const CString& MorningSymbol() { EnsureLoaded(); return fMorningSymbol; }
    static const CString& AfternoonSymbol() { EnsureLoaded(); return fAfternoonSymbol; }
    static ClockFormat TimeFormat() { EnsureLoaded(); return fClockFormat; }
    static const CString& TimeSeparator() { EnsureLoaded(); return fTimeSeparator; }
    static int LeadTimesWithZero() { EnsureLoaded(); return fLeadTimesWithZero; }
    static const CString& DateSeparator() { EnsureLoaded(); return fDateSeparator; }
    static int DateFormat() { EnsureLoaded(); return fShortDateType; }
    static const CString& ShortDateFormat() { EnsureLoaded(); return fShortDateFormat; }
    static const CString& LongDateFormat() { EnsureLoaded(); return fLongDateFormat; }
    static const CString& CurrencySymbol() { EnsureLoaded(); return fCurrencySymbol; }
    static CurrencyPlacement CurrencyFormat() { EnsureLoaded(); return fCurrencyPlacement; }
    static int CurrencyDigits() { EnsureLoaded(); return fCurrencyDigits; }
    static const CString& ThousandSeparator() { EnsureLoaded(); return fThousandSeparator; }
    static const CString& DecimalSeparator() { EnsureLoaded(); return fDecimalSeparator; }
    static int Digits() { EnsureLoaded(); return fDigits; }
    static int LeadFractionsWithZero() { EnsureLoaded(); return fLeadFractionsWithZero; }
    // A Japanese locale: era letters and the double-byte masks apply.
    static bool JapaneseCalendar() { EnsureLoaded(); return fJapanese; }

    // Day 0 is Sunday; month 0 is January.
    static void GetDayName(int day, CString& name);
    static void GetMonthName(int month, CString& name);
    // "0" or "#" by the leading-zero rule, then the decimal separator.
    static void DefaultNumericMask(CString& mask);

    // Reads every setting again, after the user changed them.
    static void OnChange();
    // Changes with every reading of the settings: what was worked out from
    // them under another number may no longer hold.
    static unsigned Generation() { EnsureLoaded(); return fGeneration; }
    // The settings are read on first use.
    static void EnsureLoaded()
    {
        if (!fLoaded)
            DulGetProfile();
    }

private:
    static void ReadSeparators(const struct DulLocaleItems& items);
    static void ReadDateSeparator(const struct DulLocaleItems& items);
    static void Notify(unsigned id, const CString& value);

    static CString fListSeparator;
    static Units fUnits;
    static ClockFormat fClockFormat;
    static CString fCurrencySymbol;
    static CurrencyPlacement fCurrencyPlacement;
    static int fCurrencyDigits;
    static CString fDecimalSeparator;
    static CString fThousandSeparator;
    static int fDigits;
    static CString fDateSeparator;
    static CString fTimeSeparator;
    static CString fShortDateFormat;
    static int fShortDateType;
    static CString fLongDateFormat;
    static CString fMorningSymbol;
    static CString fAfternoonSymbol;
    static int fLeadTimesWithZero;
    static int fLeadFractionsWithZero;
    static bool fJapanese;
    static CString fDayNames[7];
    static CString fMonthNames[12];
    static int fInstanceCounter;
    static unsigned fGeneration;
    static bool fLoaded;
};

