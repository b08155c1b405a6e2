// Reserved words used as names get double quotes; everything else, hostile
// names included, is left exactly as it came.
#include <DulOdbcDataSource.h>
#include <DulSqlObject.h>

#include <gtest/gtest.h>

#include "CaseSource.h"

using EngineTest::CaseSource;

TEST(QuoteKeyWord, TableOfNames)
{
    CaseSource sensitive(Success, 3);
    CaseSource insensitive(Success, 1);
    // Differs from the sensitive source only in its Error result, so the upper-case outcome below
    // comes from the failure and not from the 3.
    CaseSource failing(Error, 3);
    struct Case {
        const char* name;
        DulDataSource* source;
        const char* expected;
        int result;
    };
    // A word is recognised whatever its case, but only as the whole name: "selectx" and "SELECT *"
    // come back unchanged with 0. The quoted word is put in upper case unless the sensitive source
    // is given, which keeps "select" as written.
    const Case cases[] = {
        {"SELECT", nullptr, "\"SELECT\"", 1},
        {"select", nullptr, "\"SELECT\"", 1},
        {"select", &sensitive, "\"select\"", 1},
        {"select", &insensitive, "\"SELECT\"", 1},
        {"select", &failing, "\"SELECT\"", 1},
        {"From", nullptr, "\"FROM\"", 1},
        {"CUSTOMER", nullptr, "CUSTOMER", 0},
        {"\"SELECT\"", nullptr, "\"SELECT\"", 0},
        {"\"odd", nullptr, "\"odd", 0},
        {"\"A\" SELECT \"B\"", nullptr, "\"A\" SELECT \"B\"", 0},
        {"", nullptr, "", 0},
        {"a\"b; DROP TABLE x", nullptr, "a\"b; DROP TABLE x", 0},
        {"SELECT *", nullptr, "SELECT *", 0},
        {"selectx", nullptr, "selectx", 0},
    };
    // The call rewrites its argument, so each case starts from a fresh string. The text is
    // compared for result 0 too, which proves the name was left alone.
    for (const Case& c : cases) {
        CString name(c.name);
        EXPECT_EQ(DulSqlObject::QuoteKeyWord(name, c.source), c.result) << c.name;
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST(UnQuoteKeyWord, TableOfNames)
{
    CaseSource sensitive(Success, 3);
    struct Case {
        const char* name;
        DulDataSource* source;
        const char* expected;
        int result;
    };
    // Result 1 means a reserved word was recognised, not that quotes were removed: a bare "from"
    // gives FROM and 1. Quotes around an ordinary name such as "CUSTOMER" stay, and so do an empty
    // pair and a single quote character.
    const Case cases[] = {
        {"\"SELECT\"", nullptr, "SELECT", 1},
        {"\"select\"", nullptr, "SELECT", 1},
        {"\"select\"", &sensitive, "select", 1},
        {"from", nullptr, "FROM", 1},
        {"\"CUSTOMER\"", nullptr, "\"CUSTOMER\"", 0},
        {"\"\"", nullptr, "\"\"", 0},
        {"\"", nullptr, "\"", 0},
        // Not one quoted name: nothing is taken out of it.
        {"\"SEL\"ECT\"", nullptr, "\"SEL\"ECT\"", 0},
        {"\"SELECT\" OR \"FROM\"", nullptr, "\"SELECT\" OR \"FROM\"", 0},
        {"\"\"\"SELECT\"\"\"", nullptr, "\"\"\"SELECT\"\"\"", 0},
    };
    for (const Case& c : cases) {
        CString name(c.name);
        EXPECT_EQ(DulSqlObject::UnQuoteKeyWord(name, c.source), c.result) << c.name;
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST(UnQuoteKeyWord, RoundTripsWhatQuoteKeyWordWrote)
{
    CaseSource sensitive(Success, 3);
    // The casts give both list elements one type, without which the loop's list could not be
    // deduced.
    for (DulDataSource* source : {static_cast<DulDataSource*>(nullptr), static_cast<DulDataSource*>(&sensitive)}) {
        // Mixed case shows what survives the trip: without a source "Where" becomes quoted WHERE
        // and then WHERE, while the sensitive source returns "Where".
        CString name("Where");
        ASSERT_EQ(DulSqlObject::QuoteKeyWord(name, source), 1);
        ASSERT_EQ(DulSqlObject::UnQuoteKeyWord(name, source), 1);
        EXPECT_EQ(name, source ? "Where" : "WHERE");
    }
}
