// Host object names made safe for SQL text: plain system names stay bare,
// anything else, hostile names included, comes out as one quoted name.
#include <DulDataSource.h>
#include <DulOdbcDataSource.h>

#include <gtest/gtest.h>

#include "CaseSource.h"

using EngineTest::CaseSource;

TEST(QuoteAS400Name, TableOfNames)
{
    CaseSource insensitive(Success, 1);
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"  MYLIB  ", "MYLIB"},
        {"*libl", "*LIBL"},
        {"*CurLib", "*CURLIB"},
        {"MY FILE", "\"MY FILE\""},
        {"1ABC", "\"1ABC\""},
        {"_ABC", "\"_ABC\""},
        {"#ABC", "#ABC"},
        {"@ABC", "@ABC"},
        {"$ABC", "$ABC"},
        {"select", "\"SELECT\""},
        {"", ""},
        {"   ", ""},
        {"\"My Lib\"", "\"My Lib\""},
        {"\"a\"\"b\"", "\"a\"\"b\""},
        // Hostile: texts that look quoted but close early, or hold quotes.
        {"\"x\" OR 1=1 --\"", "\"\"\"x\"\" OR 1=1 --\"\"\""},
        {"\"unterminated", "\"\"\"unterminated\""},
        {"\"", "\"\"\"\""},
        {"ABC\"", "\"ABC\"\"\""},
        {"A;DROP TABLE X", "\"A;DROP TABLE X\""},
        {"A'B", "\"A'B\""},
        {"*LIBL;X", "\"*LIBL;X\""},
    };
    for (const Case& c : cases) {
        CString name(c.name);
        QuoteAS400Name(name, &insensitive);
        EXPECT_EQ(name, c.expected) << c.name;
    }
}
