// Model columns restricted to member values, the codes a column is described
// with, and cell texts as the data feed hands them out.
#include "ColumnCodes.h"
#include "ColumnConstraints.h"
#include "FeedCells.h"
#include "SourceCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the predicates into one text so that a single comparison checks their number, order and
// wording; an empty array gives an empty text.
std::string Joined(const CStringArray& texts)
{
    std::string out;
    for (int i = 0; i < texts.GetSize(); ++i)
        out += std::string(i > 0 ? " | " : "") + static_cast<const char*>(texts[i]);
    return out;
}

// Character values are quoted with inner quotes doubled, so O'Brien becomes 'O''Brien' and a value
// holding SQL remains a literal. Numbers go in unquoted. A date or timestamp is split at its first
// blank into a lower bound and an excluded upper bound; without a blank, as in 2004-06-03, the
// same day serves as both bounds, included. No values give no predicates, and that is a success.
TEST(Constraints, MemberValuesBecomeOnePredicateEachAndStayValues)
{
    const struct {
        SqlDataType type;
        std::vector<const char*> values;
        const char* texts;
    } cases[] = {
        {SqlVarChar, {"NE", "NW"}, "= 'NE' | = 'NW'"},
        {SqlVarChar, {"O'Brien"}, "= 'O''Brien'"},
        {SqlChar, {"' OR '1'='1"}, "= ''' OR ''1''=''1'"},
        {SqlTime, {"12:00:00"}, "= '12:00:00'"},
        {SqlWVarChar, {""}, "= ''"},
        {SqlTimeStamp, {"2004-01-01 2004-02-01"}, ">= '2004-01-01' | < '2004-02-01'"},
        {SqlTimeStamp, {"2004-01-01 00:00:00 x"}, ">= '2004-01-01' | < '00:00:00 x'"},
        {SqlDate, {"2004-06-03"}, ">= '2004-06-03' | <= '2004-06-03'"},
        {SqlDate, {"2004-01-01' OR '1'='1"}, ">= '2004-01-01''' | < 'OR ''1''=''1'"},
        {SqlInteger, {"7", "-2"}, "= 7 | = -2"},
        {SqlDecimal, {"1.5e3"}, "= 1.5e3"},
        {SqlDouble, {}, ""},
    };
    for (const auto& c : cases) {
        CStringArray values;
        for (const char* value : c.values)
            values.Add(value);
        CStringArray texts;
        EXPECT_TRUE(mdlr::MakeConstraints(c.type, values, texts)) << c.texts;
        EXPECT_EQ(Joined(texts), c.texts);
    }
}

TEST(Constraints, ValuesThatAreNotOneNumberOrTooLongAreRefused)
{
    const struct {
        SqlDataType type;
        std::string value;
    } cases[] = {
        {SqlInteger, "1 OR 1=1"}, {SqlInteger, ""},      {SqlSmallInt, "0x10"}, {SqlDouble, "inf"},
        {SqlDouble, "nan"},       {SqlDecimal, "1e999"}, {SqlInteger, "7;"},    {SqlInteger, " 7"},
        {SqlVarChar, std::string(256, 'x')},              {SqlDate, std::string(10000, '2')},
    };
    for (const auto& c : cases) {
        // A valid "1" goes first and the result array already holds a text. A refusal must leave
        // the array empty, with neither the old text nor a predicate for the first value in it.
        CStringArray values;
        values.Add("1");
        values.Add(c.value.c_str());
        CStringArray texts;
        texts.Add("left over");
        EXPECT_FALSE(mdlr::MakeConstraints(c.type, values, texts)) << c.value.substr(0, 20);
        EXPECT_EQ(texts.GetSize(), 0);
    }
    // 255 characters are the longest character value taken; the table above refuses 256.
    CStringArray longest;
    longest.Add(std::string(255, 'x').c_str());
    CStringArray texts;
    EXPECT_TRUE(mdlr::MakeConstraints(SqlVarChar, longest, texts));
}

// The role is first turned into a type code, and that code then goes into the data class together
// with the SQL type. Roles 2 and 7 fall back to code 0, where even SqlInteger gives class 1, while
// under role 3 SqlSmallInt gives class 3. The wider and fractional numbers give class 4 under
// roles 3 and 4.
TEST(ColumnCodes, RolesAndSqlTypesGiveTheFeedsCodes)
{
    const struct {
        int role;
        SqlDataType type;
        unsigned short typeCode;
        unsigned short dataClass;
    } cases[] = {
        {0, SqlDecimal, 0, 1},  {1, SqlDate, 1, 2},      {0, SqlTimeStamp, 0, 2}, {3, SqlSmallInt, 3, 3},
        {4, SqlDouble, 4, 4},   {3, SqlBigInt, 3, 4},     {4, SqlChar, 4, 1},      {3, SqlTime, 3, 1},
        {2, SqlInteger, 0, 1},  {7, SqlFloat, 0, 1},      {3, SqlTinyInt, 3, 3},   {4, SqlNumeric, 4, 4},
        {4, SqlReal, 4, 4},     {3, SqlWVarChar, 3, 1},   {3, SqlNull, 3, 1},      {4, SqlBit, 4, 1},
    };
    for (const auto& c : cases) {
        const unsigned short typeCode = mdlr::TypeCodeOfRole(c.role);
        EXPECT_EQ(typeCode, c.typeCode) << c.role;
        EXPECT_EQ(mdlr::DataClassOf(c.type, typeCode), c.dataClass) << c.role << " " << c.type;
    }
}

// Bytes C3 and E2 82 are the beginnings of longer UTF-8 characters, as a full buffer can leave
// them, and are removed. The complete E2 82 AC stays and only the blank after it goes.
TEST(CellText, BlanksGoFromBothEndsAndACutCharacterIsDropped)
{
    const struct {
        std::string cell;
        std::string text;
    } cases[] = {
        {"  ab  ", "ab"},
        {"    ", ""},
        {"a b", "a b"},
        {"x\xC3", "x"},
        {"x\xE2\x82", "x"},
        {"\xE2\x82\xAC ", "\xE2\x82\xAC"},
        {std::string(254, 'a') + "\xC3", std::string(254, 'a')},
    };
    for (const auto& c : cases) {
        // The text is trimmed in place, so each cell is copied into a writable buffer with a
        // terminating zero.
        std::vector<char> buffer(c.cell.begin(), c.cell.end());
        buffer.push_back('\0');
        mdlr::TrimCellText(buffer.data());
        EXPECT_EQ(std::string(buffer.data()), c.text);
    }
}

// The extension goes first, then a 32 or 16 at the very end, so KVODBC32.DLL gives KVODBC. Digits
// further inside stay, as in A32B, and the case of the letters is kept.
TEST(SourceCheck, DriverNamesCompareByTheirStem)
{
    EXPECT_EQ(mdlr::DriverStem("KVODBC32.DLL"), "KVODBC");
    EXPECT_EQ(mdlr::DriverStem("kvodbc"), "kvodbc");
    EXPECT_EQ(mdlr::DriverStem("SQLSRV16.DLL"), "SQLSRV");
    EXPECT_EQ(mdlr::DriverStem("libsqlite3odbc.so"), "libsqlite3odbc");
    EXPECT_EQ(mdlr::DriverStem("A32B.so"), "A32B");
    EXPECT_EQ(mdlr::DriverStem(""), "");
}

} // namespace
