/*
 * Checks a string list item as a record of tab-separated fields, and the answers a plain item
 * gives when asked for a tip, children or an ordering.
 */
#include "KvlStringListItem.h"

#include <gtest/gtest.h>

namespace {

TEST(KvlStringListItem, FieldsOfATabSeparatedRecord)
{
    KvlStringListItem item("A\tB\t\tD", 42);
    EXPECT_EQ(42u, item.GetResource());
    EXPECT_STREQ("A", item.GetString());
    CString text;
    item.GetString(text);
    EXPECT_STREQ("A", text);

    // Column 2 lies between two adjacent tabs and reports FALSE just as column 4 past the end
    // does, so an empty field and a missing one look alike.
    struct Case {
        long column;
        const char* field;
        BOOL present;
    } cases[] = {{0, "A", TRUE}, {1, "B", TRUE}, {2, "", FALSE}, {3, "D", TRUE}, {4, "", FALSE}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.field, item.GetField(c.column)) << c.column;
        CString value("old");
        EXPECT_EQ(c.present, item.GetField(c.column, value)) << c.column;
        EXPECT_STREQ(c.field, value) << c.column;
    }
    // A failed lookup by name leaves the output alone, while one by column empties it.
    CString untouched("keep");
    EXPECT_FALSE(item.GetField("NAME", untouched));
    EXPECT_STREQ("keep", untouched);

    item.SetString("only");
    item.SetResource(7);
    EXPECT_STREQ("only", item.GetField(0L));
    EXPECT_STREQ("", item.GetField(1L));
    EXPECT_EQ(7u, item.GetResource());
    EXPECT_TRUE(item.IsKindOf(RUNTIME_CLASS(KvlListItem)));
}

TEST(KvlListItem, DefaultsOfferNoTipNoChildrenAndNoMenu)
{
    KvlStringListItem item("x");
    CString tip("stale");
    EXPECT_FALSE(item.GetToolTip(tip));
    EXPECT_STREQ("", tip);
    EXPECT_FALSE(item.HasChildren());
    // Starts as a non-null dummy, so the null check below proves that GetChildren resets it.
    KvlListItemArray* shared = reinterpret_cast<KvlListItemArray*>(&item);
    EXPECT_FALSE(item.GetChildren(shared, nullptr, 0, nullptr));
    EXPECT_EQ(nullptr, shared);
    EXPECT_EQ(0, item.CompareFunction(&item, 0));
}

} // namespace
