// Descriptors: the type setter keeps the display text in step with the kind;
// copies, and the array's own copies, keep the text they were given.
#include <Descriptor.h>

#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Plays the program's string resources with a fixed text for each kind. FALSE for any other id
// tells the caller that there is no such text.
BOOL EnglishTexts(UINT id, CString& text)
{
    switch (id) {
    case 22505:
        text = "Associative Join (UDC)";
        return TRUE;
    case 22506:
        text = "RAZ/RAB";
        return TRUE;
    case 22507:
        text = "Display Decimal";
        return TRUE;
    default:
        return FALSE;
    }
}

// Answers every id with the same word, so a description loaded after this is installed can be told
// from one that was copied.
BOOL OtherTexts(UINT, CString& text)
{
    text = "other";
    return TRUE;
}

// The string loader is shared by the whole program. Setting one returns the one before, which
// TearDown puts back so that later tests do not see these texts, even when a test installed a
// second loader.
class DescriptorTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = KvSetStringLoader(EnglishTexts); }
    void TearDown() override { KvSetStringLoader(m_previous); }

private:
    KvStringLoader m_previous = nullptr;
};

} // namespace

TEST_F(DescriptorTest, TypeSetterStoresTheTextOfEachKind)
{
    struct Case {
        int type;
        const char* description;
    };
    // The text ids do not follow the order of the kinds: kind 1 takes text 22507 and kind 2 takes
    // 22506. Kinds outside the known ones keep their number but get an empty text.
    const Case cases[] = {
        {0, "Associative Join (UDC)"}, {1, "Display Decimal"}, {2, "RAZ/RAB"}, {3, ""}, {7, ""}, {-1, ""},
    };
    for (const Case& c : cases) {
        Descriptor d("T.AMT", static_cast<Descriptor::DescriptorType>(c.type));
        EXPECT_STREQ(d.Description(), c.description) << c.type;
        EXPECT_EQ(d.Type(), c.type);
        EXPECT_STREQ(d.Name(), "T.AMT");
    }
}

TEST_F(DescriptorTest, DefaultIsNoDescriptorWithEmptyTexts)
{
    Descriptor d;
    EXPECT_EQ(d.Type(), Descriptor::NoDescriptor);
    EXPECT_STREQ(d.Name(), "");
    EXPECT_STREQ(d.Description(), "");
}

TEST_F(DescriptorTest, SettingAnUnknownTypeEmptiesTheText)
{
    // Starts from a kind that has a text, so an empty description afterwards shows that the setter
    // cleared the old one.
    Descriptor d("X", Descriptor::RazRabDescriptor);
    d.Type(static_cast<Descriptor::DescriptorType>(7));
    EXPECT_EQ(d.Type(), 7);
    EXPECT_STREQ(d.Description(), "");
    d.Name("Y");
    EXPECT_STREQ(d.Name(), "Y");
}

TEST_F(DescriptorTest, CopiesKeepTheDescriptionTheyWereGiven)
{
    Descriptor original("T.AMT", Descriptor::RazRabDescriptor);
    // Swapped after the original was built: a copy that loaded its text again would read "other"
    // instead of "RAZ/RAB".
    KvSetStringLoader(OtherTexts);
    Descriptor copy(original);
    Descriptor assigned;
    assigned = original;
    DescriptorArray array;
    array.Add(original);
    for (const Descriptor* d : {&copy, &assigned, &array.At(0)}) {
        EXPECT_STREQ(d->Description(), "RAZ/RAB");
        EXPECT_EQ(d->Type(), Descriptor::RazRabDescriptor);
        EXPECT_STREQ(d->Name(), "T.AMT");
    }
}

TEST_F(DescriptorTest, ArrayOwnsCopiesIndependentOfTheCallersDescriptors)
{
    Descriptor a("A.X", Descriptor::AssociativeJoinDescriptor);
    Descriptor b("B.Y", Descriptor::DisplayDecimalDescriptor);
    {
        DescriptorArray array;
        array.Add(a);
        array.Add(b);
        // The same descriptor goes in twice, so that changing the third entry would also show in
        // the first, or in the caller's own, if they shared anything.
        array.Add(a);
        ASSERT_EQ(array.Size(), 3);
        array.At(2).Name("C.Z");
        array.At(2).Type(Descriptor::RazRabDescriptor);
        EXPECT_STREQ(array.At(0).Name(), "A.X");
        EXPECT_STREQ(array.At(1).Description(), "Display Decimal");
        EXPECT_STREQ(array.At(2).Description(), "RAZ/RAB");
    }
    // Read after the array has been destroyed, so the caller's descriptors must not depend on what
    // it freed.
    EXPECT_STREQ(a.Name(), "A.X");
    EXPECT_EQ(a.Type(), Descriptor::AssociativeJoinDescriptor);
    EXPECT_STREQ(b.Description(), "Display Decimal");
}
