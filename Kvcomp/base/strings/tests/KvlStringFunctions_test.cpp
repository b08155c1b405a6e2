/*
 * Checks the free functions that work on plain CString values: quoting, columns, searching, number
 * conversion and key/value lists. Where the input holds a null buffer, the results must still be
 * non-null strings.
 */
#include "DulString.h"
#include "KvlStringFunctions.h"

#include <gtest/gtest.h>

namespace {

TEST(KvlStringFunctions, ActOnPlainStringsAndNeverGiveNull)
{
    // A CString that holds a DulString's null buffer.
    CString null = DulString();

    CString quoted = null;
    KvlStringAddQuotes(quoted, '\'');
    EXPECT_STREQ("''", quoted);
    EXPECT_FALSE(DulString(quoted).IsNull());

    EXPECT_FALSE(DulString(KvlStringGetColumn(null, 0, ',')).IsNull());
    EXPECT_STREQ("b", KvlStringGetColumn("a,b,c", 1, ','));
    // The letter a stands at 1, 3 and 5 in "banana", so its second occurrence is at 3.
    EXPECT_EQ(3, KvlStringFind("banana", 'a', -1, 2));

    short s = 0;
    long l = 0;
    double d = 0;
    EXPECT_TRUE(KvlStringGetNumeric(CString("-3"), s));
    EXPECT_EQ(-3, s);
    // The trailing blank makes the result FALSE, yet the number read so far is still stored.
    EXPECT_FALSE(KvlStringGetNumeric(CString("12 "), l));
    EXPECT_EQ(12, l);
    EXPECT_TRUE(KvlStringGetNumeric(CString("0.5"), d));
    EXPECT_EQ(42, KvlStringGetAsShort("42abc"));
    EXPECT_EQ(-7, KvlStringGetAsLong("  -7"));
    EXPECT_DOUBLE_EQ(2.5, KvlStringGetAsDouble("2.50"));

    CString number = null;
    KvlStringSetNumeric(number, 2.0);
    // A whole double keeps its decimal point but gets no zeros after it.
    EXPECT_STREQ("2.", number);
    KvlStringSetNumeric(number, static_cast<short>(9));
    EXPECT_STREQ("9", number);
    KvlStringSetNumeric(number, -9L);
    EXPECT_STREQ("-9", number);
}

TEST(KvlStringFunctions, KeyValueListsUpperCaseTheValue)
{
    CString list;
    KvlAddKeyAndValue(list, "DSN", "a", '=', ';');
    KvlAddKeyAndValue(list, "UID", "Ann", '=', ';');
    EXPECT_STREQ("DSN=a;UID=Ann;", list);

    CString value;
    // The key matches whatever its case, and the value "Ann" comes back in upper case.
    EXPECT_TRUE(KvlGetKeyValue(value, list, "uid", '=', ';'));
    EXPECT_STREQ("ANN", value);
    EXPECT_FALSE(KvlGetKeyValue(value, list, "pwd", '=', ';'));
    EXPECT_STREQ("", value);
    EXPECT_FALSE(KvlGetKeyValue(value, nullptr, "pwd", '=', ';'));
}

} // namespace
