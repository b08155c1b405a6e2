/*
 * Turns calendar fields into a time_t and back, formats times and spans as text, and stores both
 * in an archive. A CTime holds one time_t, which the getters break down in local time on each
 * call. Both time formatters fill a struct tm of their own and pass it to FormatTm, which has
 * PlatformFormat rewrite the '#' codes before strftime sees them. CTimeSpan::Format expands its
 * few codes itself.
 */
#include <mfc/CArchive.h>
#include <mfc/CTime.h>

#include <cstdio>
#include <cstring>
#include <string>

// The casts make the products in time_t rather than int. One day, 2 hours, 3 minutes and 4 seconds
// gives 26 hours, 1563 minutes, then 93784 seconds.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (static_cast<time_t>(nMins) + 60 * (static_cast<time_t>(nHours) + 24 * static_cast<time_t>(lDays))))
{
}

CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    std::string out;
    char number[32];
    for (const char* p = pFormat ? pFormat : ""; *p != '\0'; ++p) {
        // A '%' that ends the format is copied as it stands, so the step to the code never passes
        // the terminator.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'D':
            std::snprintf(number, sizeof(number), "%ld", static_cast<long>(GetDays()));
            out += number;
            break;
        case 'H':
            std::snprintf(number, sizeof(number), "%02d", GetHours());
            out += number;
            break;
        case 'M':
            std::snprintf(number, sizeof(number), "%02d", GetMinutes());
            out += number;
            break;
        case 'S':
            std::snprintf(number, sizeof(number), "%02d", GetSeconds());
            out += number;
            break;
        default:
            out += *p; // %% and unknown codes give the character itself
            break;
        }
    }
    return CString(out.c_str(), static_cast<int>(out.size()));
}

CTime CTime::GetCurrentTime()
{
    return CTime(std::time(nullptr));
}

// The fields are local time, with months from 1 and full years: March 2024 becomes tm_mon 2 and
// tm_year 124. mktime carries fields outside their range, so January 32 becomes February 1, and a
// negative nDST leaves it to decide on daylight saving.
CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm atm = {};
    atm.tm_sec = nSec;
    atm.tm_min = nMin;
    atm.tm_hour = nHour;
    atm.tm_mday = nDay;
    atm.tm_mon = nMonth - 1;
    atm.tm_year = nYear - 1900;
    atm.tm_isdst = nDST;
    m_time = std::mktime(&atm);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    // Used when the caller passes no buffer; the next such call on the same thread overwrites it.
    static thread_local struct tm own;
    return gmtime_r(&m_time, ptm ? ptm : &own);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    static thread_local struct tm own;
    return localtime_r(&m_time, ptm ? ptm : &own);
}

int CTime::GetYear() const { return GetLocalTm()->tm_year + 1900; }
int CTime::GetMonth() const { return GetLocalTm()->tm_mon + 1; }
int CTime::GetDay() const { return GetLocalTm()->tm_mday; }
int CTime::GetHour() const { return GetLocalTm()->tm_hour; }
int CTime::GetMinute() const { return GetLocalTm()->tm_min; }
int CTime::GetSecond() const { return GetLocalTm()->tm_sec; }
// tm_wday counts from Sunday as 0, so Sunday is 1 here and Saturday 7.
int CTime::GetDayOfWeek() const { return GetLocalTm()->tm_wday + 1; }

namespace {

// The suite's formats use the '#' flag of its original platform, which the C
// library reads otherwise: on numbers it drops leading zeros (the library's
// '-' flag), "%#c" and "%#x" are the long date (and time), and on any other
// code it changes nothing.
std::string PlatformFormat(const char* format)
{
    static const char kUnpadded[] = "dHIjmMSUwWyY";
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        out += *p;
        if (*p != '%' || p[1] == '\0')
            continue;
        ++p;
        if (*p != '#' || p[1] == '\0') {
            out += *p; // the code itself, or the second '%' of "%%"
            continue;
        }
        const char code = *++p;
        if (code == 'c' || code == 'x') {
            // The '%' is already in `out`, so the replacement starts with the bare 'A' that
            // completes "%A".
            out += code == 'c' ? "A, %B %-d, %Y, %X" : "A, %B %-d, %Y";
            continue;
        }
        // "%#d" becomes "%-d", while "%#B" becomes "%B". `code` is not '\0' here, which strchr
        // would find at the end of the list.
        if (std::strchr(kUnpadded, code) != nullptr)
            out += '-';
        out += code;
    }
    return out;
}

CString FormatTm(const struct tm* ptm, LPCTSTR pFormat)
{
    if (pFormat == nullptr || *pFormat == '\0' || ptm == nullptr)
        return CString();
    const std::string format = PlatformFormat(pFormat);
    // strftime gives 0 both for "too small" and for an empty result: grow a few times.
    for (size_t size = 256; size <= 65536; size *= 4) {
        std::string buffer(size, '\0');
        size_t n = std::strftime(buffer.data(), size, format.c_str(), ptm);
        if (n > 0)
            return CString(buffer.data(), static_cast<int>(n));
    }
    // Reached after five sizes, 256 to 65536, for a result that is empty or does not fit.
    return CString();
}

} // namespace

CString CTime::Format(LPCTSTR pFormat) const
{
    struct tm atm;
    return FormatTm(GetLocalTm(&atm), pFormat);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const
{
    struct tm atm;
    return FormatTm(GetGmtTm(&atm), pFormat);
}

CArchive& operator<<(CArchive& ar, CTime time)
{
    return ar << static_cast<DWORD>(time.m_time);
}

CArchive& operator>>(CArchive& ar, CTime& rtime)
{
    DWORD value = 0;
    ar >> value;
    // Widened from the unsigned DWORD, with no sign restored.
    rtime.m_time = static_cast<time_t>(value);
    return ar;
}

CArchive& operator<<(CArchive& ar, CTimeSpan timeSpan)
{
    return ar << static_cast<DWORD>(timeSpan.m_timeSpan);
}

CArchive& operator>>(CArchive& ar, CTimeSpan& rtimeSpan)
{
    DWORD value = 0;
    ar >> value;
    rtimeSpan.m_timeSpan = static_cast<LONG>(value);
    return ar;
}
