// Select item names: texts cleaned into names, names made unique within
// their limit (quoted ones kept whole, no UTF-8 character split), and names
// as they stand in a column list.
#include "SqlObjectTestSupport.h"

#include <SelectItemNames.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

class SelectItemNamesTest : public SqlObjectTest {};

TEST_F(SelectItemNamesTest, TextsAreCleanedIntoNames)
{
    struct {
        const char* text;
        int hostRules;
        const char* name;
    } cases[] = {
        {"T1.ORDER", 0, "CORDER"},       // the qualifier goes, the keyword gets a C
        {"NET-PAY%", 0, "NETPAY"},
        {"9LIVES", 0, "C9LIVES"},
        {"Total Pay", 0, "\"Total Pay\""}, // a blank stays and needs quotes
        {"\"A\"\"B\"", 0, "AB"},          // quotes are characters it cannot hold
        {"PRICE\xC2\xA2", 0, "PRICE"},    // the cent sign, not one byte of it
        {"PRIX\xC3\xA9", 1, "\"PRIX\xC3\xA9\""},
        {"a(b)c, d", 0, "\"abc d\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CString text(c.text);
        EXPECT_EQ(Str(CleanItemName(text, c.hostRules, 0)), c.name);
    }
}

TEST_F(SelectItemNamesTest, NamesAreNumberedWithinTheirLimit)
{
    struct {
        const char* source;
        int limit;
        std::set<std::string> taken;
        const char* name;
    } cases[] = {
        {"AMOUNT", 30, {}, "AMOUNT"},
        {"AMOUNT", 30, {"AMOUNT"}, "AMOUNT_1"},
        {"AMOUNT", 30, {"AMOUNT", "AMOUNT_1"}, "AMOUNT_2"},
        {"QTY_7", 30, {"QTY_7"}, "QTY_8"},
        {"_X_", 30, {}, "X"},
        {"ORDER", 30, {}, "CORDER"},
        {"ABCDEFGHIJ", 10, {"ABCDEFGHIJ"}, "ABCDEF_1"},
        {"ABCDEFGHIJKLMN", 10, {}, "ABCDEFGHIJ"},
        {"\"Total Pay\"", 10, {"\"Total Pa\""}, "\"Tota_1\""},
        {"\"A\"\"BCDEFGH\"", 10, {"\"A\"\"BCDEF\""}, "\"A\"\"B_1\""},
        {"\"Total Pay Period\"", 10, {}, "\"Total Pa\""},
        // Two-byte letters: cut between characters, never inside one.
        {"\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85", 9, {}, "\xC3\x85\xC3\x85\xC3\x85\xC3\x85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const CString name = MakeUniqueItemName(CString(c.source), c.limit, 0, 0,
                                                [&](const CString& n) { return c.taken.count(Str(n)) > 0; });
        EXPECT_EQ(Str(name), c.name);
    }
}

TEST_F(SelectItemNamesTest, LargeNumbersCutTheBaseFurther)
{
    // Every number below 12345 is taken.
    auto taken = [](const CString& name) {
        const int underscore = name.ReverseFind('_');
        return underscore < 0 || std::atol(static_cast<const char*>(name) + underscore + 1) < 12345;
    };
    EXPECT_EQ(Str(MakeUniqueItemName(CString("ABCDEFGHIJ"), 10, 0, 0, taken)), "ABCD_12345");
    EXPECT_EQ(Str(MakeUniqueItemName(CString("\"Total Pay\""), 10, 0, 0, taken)), "\"To_12345\"");
    EXPECT_EQ(Str(MakeUniqueItemName(CString("\"A\"\"BCDEFGH\""), 11, 0, 0, taken)), "\"A\"\"_12345\"");
}

TEST_F(SelectItemNamesTest, AColumnListQuotesWhatIsNotOneName)
{
    struct {
        const char* name;
        const char* listed;
    } cases[] = {
        {"DEPT", "DEPT"},
        {"Total Pay", "\"Total Pay\""},
        {"\"Total Pay\"", "\"Total Pay\""},
        {"\"A\" B\"", "\"\"\"A\"\" B\"\"\""}, // quotes at both ends, not one name
        {"X) , (Y", "\"X) , (Y\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Str(ItemListName(CString(c.name))), c.listed);
    }
}

} // namespace
