// Where the international profile reads the user's regional settings: one
// text per item in the form the profile parses, from the user's Linux locale
// or from a source a test installs in its place.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

struct DulLocaleItems {
    CString listSeparator;
    CString measurement;       // "0" metric, "1" U.S.
    CString clockFormat;       // "0" 12-hour, "1" 24-hour
    CString currencySymbol;
    CString currencyPlacement; // "0" prefix, "1" suffix, "2"/"3" the same with a space
    CString currencyDigits;
    CString decimalSeparator;
    CString thousandSeparator;
    CString digits;
    CString dateSeparator;
    CString timeSeparator;
    CString shortDateFormat;   // picture letters: yyyy, MM, dd ...
    CString shortDateType;     // "0" month-day-year, "1" day-month-year, "2" year-month-day
    CString longDateFormat;
    CString morningSymbol;
    CString afternoonSymbol;
    CString leadTimesWithZero;
    CString leadFractionsWithZero;
    CString dayNames[7];       // Sunday first
    CString monthNames[12];
    // A Japanese locale: the era letters and the double-byte masks apply.
    bool japanese = false;
};

class KVSQL_EXPORT DulLocaleSource {
public:
    virtual ~DulLocaleSource() = default;
    virtual DulLocaleItems Read() const = 0;

    // Makes source the one the profile reads (null: the user's locale again)
    // and returns the one it replaces (null for the user's locale).
    static DulLocaleSource* Install(DulLocaleSource* source);
    static const DulLocaleSource& Current();
};

// A locale of the system by name; the empty name is the user's environment
// (LANG, LC_ALL and the LC_ category variables). A category in the C or
// POSIX locale reads as United States settings.
class KVSQL_EXPORT DulPosixLocaleSource : public DulLocaleSource {
public:
    explicit DulPosixLocaleSource(const char* name = "");
    DulLocaleItems Read() const override;

private:
    CString fName;
};

// A strftime format in the picture letters of the date and time masks
// (%Y yyyy, %m MM, %d dd, %e d, %H HH, %I hh, %M mm, %S ss, %p tt ...);
// conversions without a picture letter are left out.
KVSQL_EXPORT CString DulPictureFromStrftime(const char* format);
