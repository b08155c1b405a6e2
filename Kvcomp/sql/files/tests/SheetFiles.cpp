#include "SheetFiles.h"

#include "DulSheetText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string DoubleText(double value)
{
    DulDataContainer text;
    AddColumn(text, SqlVarChar, 400, 400);
    text.SetValueAt(value, 0);
    return Cells(text)[0][0];
}

std::string FullDouble(double value)
{
    char text[40];
    snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string SheetText(const std::string& text, const std::string& codePage)
{
    std::string stripped = text.substr(0, text.find_last_not_of(' ') + 1);
    DulSheetCodePage page(codePage);
    std::string bytes = page.FromUtf8(stripped.c_str(), 100000);
    return page.ToUtf8(bytes.data(), bytes.size());
}

Grid Convert(DulDataContainer& data, const std::string& codePage, std::string (*number)(double))
{
    Grid grid = Cells(data);
    for (size_t r = 0; r < grid.size(); ++r)
        for (size_t c = 0; c < grid[r].size(); ++c) {
            std::string& cell = grid[r][c];
            if (cell == kNull)
                continue;
            int column = static_cast<int>(c);
            if (data.ColumnDataTypeCategory(column) == DulData::CategoryCharacter ||
                !data.ValueFitsInDouble(column, static_cast<long>(r))) {
                cell = SheetText(cell, codePage);
                continue;
            }
            double value = 0;
            int isNull = 0;
            data.GetValueAt(column, static_cast<long>(r), value, isNull);
            cell = number(value);
        }
    return grid;
}

} // namespace

Grid SheetCells(DulDataContainer& data, const std::string& codePage)
{
    return Convert(data, codePage, DoubleText);
}

Grid SheetValues(DulDataContainer& data, const std::string& codePage)
{
    return Convert(data, codePage, FullDouble);
}

std::string HexBytes(const char* hex)
{
    std::string bytes;
    std::string digits;
    for (const char* at = hex; *at; ++at) {
        if (*at == ' ')
            continue;
        digits += *at;
        if (digits.size() == 2) {
            bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return bytes;
}

std::string Record(unsigned number, const DulSheetBytes& body)
{
    return body.Record(number);
}

int CountRecords(const std::string& bytes, unsigned number)
{
    int count = 0;
    DulSheetRecord header;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        header.body = bytes.substr(at, 4);
        count += header.U16(0) == number;
        at += 4 + header.U16(2);
    }
    return count;
}

int RunSheets(const std::string& arguments)
{
    std::string command = "cd " KV_FILES_TEST_DIR " && /usr/bin/python3 sheets.py " + arguments;
    return std::system(command.c_str());
}

bool HasLibreOffice()
{
    return std::system("command -v soffice >/dev/null") == 0;
}

void ExpectMixedRowsReadBack(const std::string& path, const Grid& expected, int format)
{
    DulDataContainer back;
    ASSERT_EQ(ReadDataFile(path, back, 1), 1) << format;
    Grid got = Cells(back);
    ASSERT_EQ(got.size(), expected.size()) << format;
    for (size_t r = 0; r < got.size(); ++r)
        ASSERT_EQ(got[r], expected[r]) << format << " row " << r;
    EXPECT_STREQ(back.ColumnHeading(5), "Stamp") << format;
}
