// A listing row as a KvlServerFile, and the display form of its date.
#include "KvlServerFile.h"

#include "FileNameTokens.h"

#include <cctype>
#include <cstdlib>
#include <ctime>

namespace {

CString ClientSeparators(CString text)
{
    text.Replace('/', '\\');
    return text;
}

// Runs of digits, each ended by exactly one other byte (or the text's end).
int DigitRuns(const char* text, long values[7])
{
    // "2004-03-15 10:20:30" gives the six values 2004, 3, 15, 10, 20 and 30. Two separators in a
    // row end the scan, so "2004--03" gives one.
    int runs = 0;
    const char* p = text;
    while (runs < 7 && std::isdigit(static_cast<unsigned char>(*p))) {
        long value = 0;
        // Digits after the ninth are passed over but not added, which keeps the value within an
        // int for the casts in ValidDateTime.
        for (int digits = 0; std::isdigit(static_cast<unsigned char>(*p)); ++p, ++digits)
            value = digits < 9 ? value * 10 + (*p - '0') : value;
        values[runs++] = value;
        if (*p == '\0')
            break;
        ++p;
    }
    return runs;
}

// timegm normalises its argument, so an impossible date comes back changed: 30 February 2023
// becomes 2 March and fails the comparison. It works in UTC, so no local clock change can shift
// the hour.
bool ValidDateTime(const long v[7], std::tm& when)
{
    when = {};
    when.tm_year = static_cast<int>(v[0]) - 1900;
    when.tm_mon = static_cast<int>(v[1]) - 1;
    when.tm_mday = static_cast<int>(v[2]);
    when.tm_hour = static_cast<int>(v[3]);
    when.tm_min = static_cast<int>(v[4]);
    when.tm_sec = static_cast<int>(v[5]);
    std::tm check = when;
    check.tm_isdst = -1;
    if (v[0] < 1900 || v[0] > 9999 || timegm(&check) == -1)
        return false;
    return check.tm_year == when.tm_year && check.tm_mday == when.tm_mday && check.tm_mon == when.tm_mon && check.tm_hour == when.tm_hour &&
           check.tm_min == when.tm_min && check.tm_sec == when.tm_sec;
}

} // namespace

// The first six columns are required, since at() throws when one is absent; the later three may be
// missing. A fourth column that reads as 0, which includes text without a leading number, marks a
// folder.
KvlServerFile::KvlServerFile(const std::vector<CString>& c)
    : fName(ClientSeparators(c.at(0))), fPath(ClientSeparators(c.at(1))), fOwner(c.at(2)),
      fFolder(std::atol(c.at(3)) == 0), fAccess(std::atol(c.at(4))), fModified(c.at(5))
{
    fModifiedShown = c.size() > 6 ? KvlModifiedForDisplay(c[6]) : CString();
    fSize = c.size() > 7 ? c[7] : CString();
    const std::string type = c.size() > 8 ? static_cast<const char*>(c[8]) : "";
    fExtension = kvpvx::FileTypeOf(type, static_cast<const char*>(c[0])).c_str();
}

KvlRemoteRecord::~KvlRemoteRecord() = default;

CString KvlModifiedForDisplay(const char* column)
{
    long values[7] = {};
    std::tm when{};
    // Six runs are enough, and a seventh is accepted but unused. A column that fails either test
    // is shown as it came.
    if (DigitRuns(column, values) < 6 || !ValidDateTime(values, when))
        return column;
    char shown[128] = {};
    std::strftime(shown, sizeof shown, "%x %X", &when);
    return shown;
}
