/*
 * Tests the collection classes and the object base through their public calls. The collections
 * store pointers, so the list and array tests put strings from the stack in them and compare
 * addresses, while the YQueue test uses heap objects, because the queue deletes what is left in
 * it. An index with no entry gives a null object and not a null pointer, which is why results are
 * asked IsNullObject.
 */
#include "ycollection.h"
#include "ystring.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(YArrayTest, BoundsAreCheckedAndCounted)
{
    // Both bounds are usable indexes: 1 to 15 gives fifteen slots, and 0 and 16 are refused.
    YArray array(1, 15);
    YString a("a");
    EXPECT_EQ(array.Count(), 0);
    EXPECT_TRUE(array.At(0)->IsNullObject());
    EXPECT_TRUE(array.At(16)->IsNullObject());
    EXPECT_FALSE(array.AddAt(&a, 16));
    EXPECT_FALSE(array.AddAt(&a, 0));
    EXPECT_TRUE(array.AddAt(&a, 15));
    EXPECT_EQ(array.Count(), 1);
    // Replacing an occupied slot keeps the count right.
    EXPECT_TRUE(array.AddAt(&a, 15));
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(array.RemoveAt(15), &a);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_TRUE(array.RemoveAt(15)->IsNullObject());
    EXPECT_TRUE(array.RemoveAt(99)->IsNullObject());
}

TEST(YListTest, RemoveAtShiftsEntriesDown)
{
    YList list(0, 2, 1);
    YString a("a"), b("b"), c("c");
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    EXPECT_EQ(list.RemoveAt(0), &a);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0), &b);
    EXPECT_EQ(list.At(1), &c);
    EXPECT_TRUE(list.At(2)->IsNullObject());
    EXPECT_EQ(list.IndexOf(&c), 1);
    EXPECT_EQ(list.IndexOf(&a), -1);
    EXPECT_TRUE(list.RemoveAt(2)->IsNullObject()); // past the packed entries
}

TEST(YListTest, AddGrowsAFullListByItsStep)
{
    YList list(1, 15, 4);
    YString items[16];
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(list.Add(&items[i]));
    EXPECT_EQ(list.UpperBound(), 15);
    // Slots 1 to 15 are full, so this Add raises the upper bound by the step of 4, from 15 to 19,
    // and stores at 16.
    ASSERT_TRUE(list.Add(&items[15]));
    EXPECT_EQ(list.UpperBound(), 19);
    EXPECT_EQ(list.At(16), &items[15]);
    EXPECT_EQ(list.Count(), 16);
}

TEST(YListTest, GrowthStopsAtTheSixteenBitBound)
{
    // A full step would take the bound from 32760 to 32860, so growth is cut to 32767. Slots 0 to
    // 32767 make 32768 entries, after which Add fails.
    YList list(0, 32760, 100);
    YString item;
    for (int i = 0; i < 32768; ++i)
        ASSERT_TRUE(list.Add(&item)) << i;
    EXPECT_EQ(list.UpperBound(), 32767);
    EXPECT_FALSE(list.Add(&item));
    EXPECT_EQ(list.Count(), 32768);
}

TEST(YQueueTest, ClearTakesTheHeadAndDeletesOnRequest)
{
    auto* queue = new YQueue(2, 2);
    queue->Add(new YString("one"));
    queue->Add(new YString("two"));
    YObject* head = queue->RemoveAt(0);
    EXPECT_STREQ(static_cast<YString*>(head)->Text(), "one");
    delete head;
    delete queue; // deletes "two"; the leak checker sees the rest
}

TEST(YCollectionTest, DumpStopsAtTheFirstEmptySlot)
{
    YArray array(0, 2);
    YString a("first"), c("third");
    array.AddAt(&a, 0);
    // Slot 1 stays empty, so the dump ends there and does not reach "third".
    array.AddAt(&c, 2);
    std::ostringstream out;
    array.printOn(out);
    EXPECT_EQ(out.str(), "-- collection of type YArray --\nfirst\n-- end of collection of type YArray --\n");
}

// The comparison is led by the left side: y may hold more entries than x, but not the reverse, so
// isEqual is not symmetric.
TEST(YCollectionTest, EqualityWalksBothCollections)
{
    YList x(0, 3, 1), y(0, 3, 1);
    YString a("a"), a2("a"), b("b");
    x.Add(&a);
    y.Add(&a2);
    EXPECT_TRUE(x.isEqual(y));
    y.Add(&b); // x is a prefix of y
    EXPECT_TRUE(x.isEqual(y));
    EXPECT_FALSE(y.isEqual(x));
    EXPECT_FALSE(x.isEqual(*YNull()));
}

TEST(YObjectTest, DescriptorsNullObjectAndDefaultDump)
{
    // Equality goes by the class number: 77 matches 77 under different names, while the same names
    // with 78 do not match.
    YClass one("One", "YObject", 77, 8), other("Other", "YSortable", 77, 16), third("One", "YObject", 78, 8);
    EXPECT_TRUE(one.isEqual(other));
    EXPECT_FALSE(one.isEqual(third));
    std::ostringstream line;
    one.printOn(line);
    EXPECT_EQ(line.str(), "Class is: One(77):YObject\n");

    YString text("x");
    EXPECT_TRUE(YNull()->isEqual(text));
    std::ostringstream nul;
    YNull()->printOn(nul);
    EXPECT_EQ(nul.str(), "(null object)");
    EXPECT_EQ(text.ClassNumber(), 5);
    EXPECT_STREQ(YList(0, 1, 1).isA().BaseName(), "YArray");

    std::ostringstream dump;
    YIterator it;
    // The qualified name calls YObject's own printOn whatever the iterator overrides. Just the
    // fixed parts of the dump are checked.
    it.YObject::printOn(dump);
    std::string s = dump.str();
    EXPECT_EQ(s.rfind("YIterator [", 0), 0u);
    EXPECT_NE(s.find(" Bytes\n-- "), std::string::npos);
}

} // namespace
