#include "DataFileFixture.h"

#include <cstdio>

namespace {

const char* const kTexts[] = {
    "plain", "comma, inside", "quote \" inside", "line\r\nbreak", "lone\nfeed", "tab\tinside", "caf\xc3\xa9",
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xd0\x96\xd1\x83\xd0\xba", "\xf0\x9f\x98\x80 emoji", "semi;colon",
    "  blanks  ", "<b>&amp;</b>",
};

std::string Number(const char* format, double value)
{
    char text[64];
    snprintf(text, sizeof text, format, value);
    return text;
}

std::vector<std::string> MixedRow(long i)
{
    char date[32];
    char stamp[32];
    snprintf(date, sizeof date, "%04ld-%02ld-%02ld", 1990 + i % 40, 1 + i % 12, 1 + i % 28);
    snprintf(stamp, sizeof stamp, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", 2000 + i % 30, 1 + i % 12, 1 + i % 28,
             i % 24, i % 60, (i * 7) % 60);
    std::string text = std::string(kTexts[i % (sizeof kTexts / sizeof *kTexts)]) + " " + std::to_string(i);
    return {i % 11 == 0 ? kNull : std::to_string(i * 37 - 500000),
            i % 13 == 0 ? kNull : Number("%.2f", i * 0.25),
            i % 17 == 0 ? kNull : Number("%.2f", (i * 7) / 100.0),
            i % 7 == 0 ? kNull : text,
            i % 19 == 0 ? kNull : date,
            i % 23 == 0 ? kNull : stamp,
            i % 29 == 0 ? kNull : std::to_string(i % 2),
            i % 31 == 0 ? kNull : std::to_string(i * 1000003ll)};
}

} // namespace

void FillMixed(DulDataContainer& container, long rows)
{
    AddColumn(container, SqlInteger, 10, 10);
    AddColumn(container, SqlDouble, 15, 15);
    AddColumn(container, SqlDecimal, 14, 12, 2);
    AddColumn(container, SqlVarChar, 64, 64);
    AddColumn(container, SqlDate, 10, 10);
    AddColumn(container, SqlTimeStamp, 19, 19);
    AddColumn(container, SqlBit, 1, 1);
    AddColumn(container, SqlBigInt, 20, 19);
    for (long i = 0; i < rows; ++i)
        AppendRows(container, {MixedRow(i)});
}
