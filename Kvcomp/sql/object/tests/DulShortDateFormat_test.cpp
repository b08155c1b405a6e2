/*
 * Puts a short date format and its separator into the locale items and checks the format that
 * GetExtendedWinIniShortDateFormat hands back. A first run of one or two y grows to four, while
 * longer runs and formats without a year stay unchanged.
 */
#include "DulShortDateFormat.h"

#include "DulProfileInfo.h"
#include "TestLocale.h"

#include <gtest/gtest.h>

#include <string>

TEST(GetExtendedWinIniShortDateFormat, WidensTheFirstYearRunToFourDigits)
{
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"M/d/yy", "M/d/yyyy"},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
        {"y/M/d", "yyyy/M/d"},
        {"yyyyy-M-d", "yyyyy-M-d"},
        {"d/M", "d/M"},
    };
    for (const Case& c : cases) {
        DulLocaleItems items = UnitedStatesItems();
        items.shortDateFormat = c.format;
        // SpanExcluding measures the text before the first separator, which is also its index:
        // dd.MM.yyyy gives 2, hence a point. A length equal to the whole format means there is
        // none, and a slash is used.
        items.dateSeparator = CString(c.format).SpanExcluding("./-").GetLength() < CString(c.format).GetLength()
                                  ? CString(c.format[CString(c.format).SpanExcluding("./-").GetLength()])
                                  : CString("/");
        TestLocale locale(items);
        CString format;
        GetExtendedWinIniShortDateFormat(format);
        EXPECT_EQ(c.expected, std::string(format)) << c.format;
    }
}
