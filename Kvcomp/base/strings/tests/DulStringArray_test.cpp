/*
 * Checks that string arrays insert in order when sorted and append when not, and that exact and
 * prefix searches agree with that order. The first constructor argument asks for sorting, the
 * second for ignoring case. A last test covers an array of item pointers that does not own its
 * items.
 */
#include "DulStringArray.h"
#include "KvlListItemArray.h"
#include "KvlStringListItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the elements out so that a whole array can be compared at once.
std::vector<std::string> Elements(const DulStringArray& array)
{
    std::vector<std::string> out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.emplace_back(array[i]);
    return out;
}

TEST(DulStringArray, AddKeepsOrderOnlyWhenSorted)
{
    DulStringArray sorted(TRUE, FALSE), plain;
    for (const char* text : {"b", "a", "c", "a"}) {
        sorted.Add(text);
        plain.Add(text);
    }
    EXPECT_EQ((std::vector<std::string>{"a", "a", "b", "c"}), Elements(sorted));
    EXPECT_EQ((std::vector<std::string>{"b", "a", "c", "a"}), Elements(plain));
    EXPECT_TRUE(sorted.IsSorted());
    EXPECT_FALSE(plain.IsSorted());

    // Insertion at every place of a longer array, in a scrambled order.
    DulStringArray many(TRUE, FALSE);
    for (int i : {5, 1, 9, 3, 7, 0, 8, 2, 6, 4}) {
        std::string text = std::to_string(i);
        // Add returns the index where the text landed, which in a sorted array need not be the
        // end.
        EXPECT_EQ(text, std::string(many[many.Add(text.c_str())]));
    }
    EXPECT_EQ((std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}), Elements(many));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i, many.Find(std::to_string(i).c_str())) << i;
}

TEST(DulStringArray, ExactAndPrefixSearch)
{
    EXPECT_EQ(-1, DulStringArray(TRUE, FALSE).Find("a"));

    DulStringArray noCase(TRUE, TRUE);
    for (const char* text : {"ab3", "AB1", "ab2", "ABC"})
        noCase.Add(text);
    EXPECT_EQ(noCase.Find("ABC"), noCase.Find("abc"));
    EXPECT_GE(noCase.Find("abc"), 0);
    EXPECT_EQ(0, noCase.FindPrefix("ab"));
    // Ignoring case, the order is AB1, ab2, ab3, ABC, since digits sort before letters; the prefix
    // search gives the first of them.
    EXPECT_STREQ("AB1", noCase[0]);

    DulStringArray exact(TRUE, FALSE);
    for (const char* text : {"AB1", "ab2", "ab3"})
        exact.Add(text);
    // With case respected, "AB1" sorts before the lower-case texts and does not match, so the
    // first hit is index 1.
    EXPECT_EQ(1, exact.FindPrefix("ab"));
    EXPECT_EQ(-1, exact.Find("AB2"));

    for (BOOL sorted : {FALSE, TRUE}) {
        DulStringArray array(sorted, FALSE);
        for (const char* text : {"x1", "x2", "x3", "y"})
            array.Add(text);
        // The search begins after the given index: from 1 it meets x3 at 2, and from 2 only y is
        // left.
        EXPECT_EQ(2, array.FindPrefix("x", 1)) << sorted;
        EXPECT_EQ(-1, array.FindPrefix("x", 2)) << sorted;
        EXPECT_EQ(-1, array.Find("y", 3)) << sorted;
        EXPECT_EQ(3, array.Find("y", 2)) << sorted;
        EXPECT_EQ(-1, array.Find("z")) << sorted;
    }

    DulStringArray editable;
    editable.Add("a");
    editable[0] = "b";
    EXPECT_STREQ("b", editable[0]);
}

TEST(KvlListItemArray, LeavesItsItemsAlive)
{
    KvlStringListItem item("kept");
    {
        // Made on the heap so that the array is destroyed while the item still exists and can be
        // read afterwards.
        auto* array = new KvlListItemArray;
        array->Add(&item);
        EXPECT_EQ(&item, array->GetAt(0));
        EXPECT_STREQ("kept", (*array)[0]->GetString());
        delete array;
    }
    EXPECT_STREQ("kept", item.GetString());
}

} // namespace
