// The system names the host makes for long SQL names, and statements that
// use them in place of the SQL names.
#include "system_name_statements.h"

#include <gtest/gtest.h>

using namespace kvhost;

// Numbers are tried upward from 1 and the lowest free one wins, so gaps are filled: with 00001 and
// 00003 taken, the result is 00002, not 00004.
TEST(SystemNames, AMadeNameIsTheFirstFiveCharactersAndTheFirstFreeNumber)
{
    // Holds CUSTO00001 to CUSTO99999, every name the five-digit suffix allows from 1 up. With all
    // of them taken the generator has to give back an empty string. CUSTO00000 is left out of the
    // set, so that case also pins that zero is not handed out.
    std::set<std::string> full;
    for (int number = 1; number <= 99999; ++number) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%05d", number);
        full.insert(std::string("CUSTO") + digits);
    }
    const struct {
        const char* name;
        std::set<std::string> taken;
        const char* expected;
    } cases[] = {
        {"CUSTOMER_NUMBER", {}, "CUSTO00001"},
        {"CUSTOMER_NUMBER", {"CUSTO00001", "CUSTO00003"}, "CUSTO00002"},
        {"\xC3\x84RGERLICH_LANG", {}, "\xC3\x84RGER00001"},  // characters, not bytes
        {"CUSTOMER_NUMBER", full, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generatedSystemName(c.name, c.taken), c.expected) << c.name;
    // Ten two-byte UTF-8 characters make twenty bytes and still pass, so the limit of ten counts
    // characters. The eleven characters of LONGER_THAN are one too many.
    EXPECT_TRUE(isSystemName("\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84"));
    EXPECT_FALSE(isSystemName("LONGER_THAN"));
}

TEST(SystemNames, AStatementNamesTablesAndColumnsByTheirSystemNames)
{
    // An empty third field marks the name of the table itself; otherwise the row is for a column.
    // CUSTO00001 stands here for a table and for a column in each of two tables, so only its place
    // in the statement and the tables named there can tell which is meant.
    const std::vector<KeptSystemName> kept{
        {"SALES", "CUSTOMER_ORDERS", "", "CUSTO00001"},
        {"SALES", "CUSTOMER_ORDERS", "CUSTOMER_NUMBER", "CUSTO00001"},
        {"SALES", "CUSTOMER_ORDERS", "Order Date Time", "Order00001"},
        {"SALES", "CUSTOMER_RETURNS", "", "CUSTO00002"},
        {"SALES", "CUSTOMER_RETURNS", "CUSTOMER_REASON", "CUSTO00001"},
        {"OTHER", "SUPPLIER_PARTS", "PART_NUMBER_X", "PART_00001"},
        {"OTHER", "ITEMS", "ITEM_DESCRIPTION", "ITEM_00001"},
    };
    // A column in the select list depends on the FROM clause after it: CUSTO00001 becomes
    // CUSTOMER_NUMBER beside CUSTOMER_ORDERS, but CUSTOMER_REASON beside CUSTO00002. Matching
    // ignores case, as ORDER00001 finds Order00001. A name put in gets double quotes only where it
    // needs them, as with the blanks in Order Date Time, while a backslash-delimited name that
    // stays, such as SALES, has its delimiters turned into double quotes.
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT CUSTO00001 FROM SALES.CUSTO00001", "SELECT CUSTOMER_NUMBER FROM SALES.CUSTOMER_ORDERS"},
        {"SELECT custo00001 FROM CUSTOMER_ORDERS", "SELECT CUSTOMER_NUMBER FROM CUSTOMER_ORDERS"},
        {"SELECT \\CUSTO00001\\ FROM \\SALES\\.\\CUSTO00002\\", "SELECT CUSTOMER_REASON FROM \"SALES\".CUSTOMER_RETURNS"},
        {"SELECT ORDER00001 FROM SALES.CUSTOMER_ORDERS", "SELECT \"Order Date Time\" FROM SALES.CUSTOMER_ORDERS"},
        // A table whose name is short has no kept name of its own; its long
        // columns' names still stand for them.
        {"SELECT I.ITEM_00001 FROM OTHER/ITEMS I", "SELECT I.ITEM_DESCRIPTION FROM OTHER/ITEMS I"},
        // The system naming's slash between library and table.
        {"INSERT INTO SALES/CUSTO00002 ( CUSTO00001 ) VALUES ( ? )",
         "INSERT INTO SALES/CUSTOMER_RETURNS ( CUSTOMER_REASON ) VALUES ( ? )"},
        // Standing for two columns of the tables named, or for a column of
        // no table named, a name stays; so does a text.
        {"SELECT CUSTO00001 FROM CUSTOMER_ORDERS, CUSTOMER_RETURNS",
         "SELECT CUSTO00001 FROM CUSTOMER_ORDERS, CUSTOMER_RETURNS"},
        {"SELECT PART_00001 FROM SALES.CUSTOMER_ORDERS", "SELECT PART_00001 FROM SALES.CUSTOMER_ORDERS"},
        {"SELECT 'CUSTO00002' FROM OTHER.T", "SELECT 'CUSTO00002' FROM OTHER.T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withSqlNames(c.sql, kept), c.expected) << c.sql;
}

TEST(SystemNames, ACreateOrAlterChoosesSystemNamesWithForSystemNameAndForColumn)
{
    // Nothing before the equals sign means the table's own name. Unquoted names are expected in
    // upper case and quoted ones as written. The word COLUMN may be missing after FOR, yet FOR BIT
    // DATA after a type must not count as a choice.
    const struct {
        const char* sql;
        std::vector<std::string> expected;  // table/column=system name
    } cases[] = {
        {"CREATE TABLE LIB.CUSTOMER_ORDERS FOR SYSTEM NAME CUSORD (CUSTOMER_NUMBER FOR COLUMN CUSNO INT, X INT)",
         {"CUSTOMER_ORDERS/=CUSORD", "CUSTOMER_ORDERS/CUSTOMER_NUMBER=CUSNO"}},
        {"create table if not exists lib.\"Order Lines\" (line_number_x for column lineno int)",
         {"Order Lines/LINE_NUMBER_X=LINENO"}},
        {"ALTER TABLE ORDER_HEADERS ADD COLUMN DELIVERY_DATE FOR COLUMN DLVDAT DATE",
         {"ORDER_HEADERS/DELIVERY_DATE=DLVDAT"}},
        {"CREATE TABLE LIB.TGT (LONG_NAME FOR LNAME CHAR(10) CCSID 37 NOT NULL, B VARCHAR(5) FOR BIT DATA)",
         {"TGT/LONG_NAME=LNAME"}},
        {"ALTER TABLE T ADD COLUMN DELIVERY_DATE FOR DLVDAT DATE", {"T/DELIVERY_DATE=DLVDAT"}},
        {"CREATE TABLE LIB.PLAIN (A INT)", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> chosen;
        // The vectors are compared in order, so the table's name has to come before those of its
        // columns.
        for (const KeptSystemName& k : chosenSystemNames(c.sql))
            chosen.push_back(k.table + "/" + k.column + "=" + k.systemName);
        EXPECT_EQ(chosen, c.expected) << c.sql;
    }
}
