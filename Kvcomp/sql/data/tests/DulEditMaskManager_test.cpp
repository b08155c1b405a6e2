/*
 * Checks the manager that owns the list of edit masks. The list is static and shared by the
 * managers alive at one time: a first manager fills it with the system masks and the stored user
 * masks, requests add to it or find an equal entry, and the user masks are written back when the
 * last manager goes. Tests therefore control manager lifetimes with blocks and compare masks by
 * address or list position. The rest covers deriving a type from a text and translating edit codes
 * and edit words into masks.
 */
#include "DulEditMaskManager.h"

#include "DulApproximateData.h"
#include "DulEditMaskNumeric.h"
#include "MaskTexts.h"
#include "SpillFolder.h"
#include "TestLocale.h"

#include <KvProfile.h>
#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Type = DulEditMask::Type;

// The settings must stand before a test creates its manager, since the system masks depend on the
// locale. Members are built in the order written and destroyed in reverse, after the managers
// local to the test body.
class MaskList : public ::testing::Test {
protected:
    SpillFolder fFolder;
    MaskTextLoader fTexts;
    TestLocale fLocale{UnitedStatesItems()};
};

// A missing mask becomes a readable text, so a comparison fails with a message instead of
// dereferencing null.
std::string Internal(const DulEditMask* mask)
{
    return mask ? std::string(mask->InternalEditMask()) : "(none)";
}

// The order is part of the contract, because masks are addressed by index. The system count is one
// less than the list length: it is the index of the last system mask, so 32 is still a system mask
// and 33 already counts as user defined, even with no entry there yet.
TEST_F(MaskList, HoldsTheSystemMasksInOrder)
{
    DulEditMaskManager manager;
    ASSERT_EQ(33, DulEditMaskManager::MaskCount());
    EXPECT_EQ(32, manager.NumberOfSystemMasks());
    // The first five entries are the defaults of the types, and a second date mask with a
    // four-digit year follows them.
    const Type defaults[] = {DulEditMask::Numeric, DulEditMask::Date, DulEditMask::Time, DulEditMask::TimeStamp,
                             DulEditMask::Character, DulEditMask::Date};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(defaults[i], DulEditMaskManager::MaskAt(i)->GetType()) << i;
    EXPECT_EQ("", Internal(DulEditMaskManager::MaskAt(0)));
    EXPECT_EQ("M/d/yyyy", Internal(DulEditMaskManager::MaskAt(5)));
    struct Case {
        int index;
        const char* text;
        Type type;
    } cases[] = {
        {6, "0", DulEditMask::Numeric},        {13, "$#,##0.00_);($#,##0.00)", DulEditMask::Numeric},
        {17, "#;#;", DulEditMask::Numeric},    {18, "* @", DulEditMask::Character},
        {19, "*0@", DulEditMask::Character},   {20, "M/dd/yy", DulEditMask::Date},
        {25, "h:mm AM/PM", DulEditMask::Time}, {28, "h\\:mm\\:ss", DulEditMask::Time},
        {30, "M/dd/yy h:mm", DulEditMask::Date}, {32, "yyyy\\-MM\\-dd\\-hh\\.mm\\.ss\\.nnnnnn", DulEditMask::TimeStamp},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, Internal(DulEditMaskManager::MaskAt(c.index))) << c.index;
        EXPECT_EQ(c.type, DulEditMaskManager::MaskAt(c.index)->GetType()) << c.index;
    }
    EXPECT_FALSE(manager.IsUserDefinedMask(32));
    EXPECT_TRUE(manager.IsUserDefinedMask(33));
}

// Seven masks are appended at 33 to 39, so the positions of the common ones stay the same in both
// locales.
TEST_F(MaskList, AJapaneseLocaleAddsItsMasks)
{
    TestLocale japanese(JapaneseItems());
    DulEditMaskManager manager;
    ASSERT_EQ(40, DulEditMaskManager::MaskCount());
    EXPECT_EQ(39, manager.NumberOfSystemMasks());
    EXPECT_EQ(DulEditMask::Date, DulEditMaskManager::MaskAt(33)->GetType());
    EXPECT_EQ(DulEditMask::Time, DulEditMaskManager::MaskAt(37)->GetType());
    EXPECT_EQ("$#,###", Internal(DulEditMaskManager::MaskAt(39)));
}

// No manager is needed, as the type comes from the text alone. Date letters outweigh time letters:
// "M/dd/yy h:mm" is a date, and of these texts only the one that also has fraction letters is a
// timestamp. Lower-case mm by itself means minutes. An unclosed quote gives General, while a lone
// backslash at the end does not spoil a time mask.
TEST(DulEditMaskManager, DerivesTheTypeOfAMaskText)
{
    TestLocale locale(UnitedStatesItems());
    struct Case {
        const char* text;
        Type type;
    } cases[] = {
        {"", DulEditMask::General},          {"abc", DulEditMask::General},
        {"#,##0.00", DulEditMask::Numeric},  {"$0_);($0)", DulEditMask::Numeric},
        {"* @", DulEditMask::General},       {"*0@", DulEditMask::Character},
        {"M/dd/yy", DulEditMask::Date},      {"MM-yy", DulEditMask::Date},
        {"h:mm AM/PM", DulEditMask::Time},   {"M/dd/yy h:mm", DulEditMask::Date},
        {"yyyy\\-MM\\-dd hh\\:mm\\:ss\\.nnn", DulEditMask::TimeStamp},
        {"\"unclosed", DulEditMask::General}, {"mm", DulEditMask::Time},
        {"\"x\"@", DulEditMask::Character},  {"h\\", DulEditMask::Time},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, DulEditMaskManager::GetMaskType(c.text)) << c.text;
}

TEST_F(MaskList, SharesOneObjectPerRequestAndKeepsTheGivenType)
{
    DulEditMaskManager manager;
    DulEditMask* mask = nullptr;
    // GENERAL is a name rather than a mask text and leads to the default numeric mask at index 0.
    // The name currency, in lower case, works too and puts negative amounts in parentheses.
    EXPECT_EQ(DulEditMaskManager::Done, manager.AllocateMask(mask, "GENERAL", DulEditMask::General, "NULL", 0, "", ""));
    EXPECT_EQ(DulEditMaskManager::MaskAt(0), mask);
    EXPECT_EQ(DulEditMaskManager::Done, manager.AllocateMask(mask, "currency", DulEditMask::General, "NULL", 0, "", ""));
    DulDoubleData value(TRUE, TRUE);
    value.SetValueAt(-5.0, 0);
    CString shown;
    mask->ApplyEditMask(shown, value, 0, 20);
    EXPECT_EQ("($5.00)", std::string(shown));
    EXPECT_EQ(DulEditMaskManager::InvalidMask, manager.AllocateMask(mask, "abc", DulEditMask::General, "NULL", 0, "", ""));

    // Two equal requests must add one entry, not two, and return the same address.
    int before = DulEditMaskManager::MaskCount();
    DulEditMask* first = nullptr;
    DulEditMask* second = nullptr;
    manager.AllocateMask(first, "0.000 kg", DulEditMask::General, "NULL", 0, "", "");
    manager.AllocateMask(second, "0.000 kg", DulEditMask::General, "NULL", 0, "", "");
    EXPECT_EQ(first, second);
    EXPECT_EQ(before + 1, DulEditMaskManager::MaskCount());
    DulEditMask* other = nullptr;
    manager.AllocateMask(other, "0.000 kg", DulEditMask::General, "-", 0, "", "");
    EXPECT_NE(first, other) << "other replacement texts are another mask";

    // The text has only time letters, yet the type given by the caller wins over the one that
    // could be derived.
    EXPECT_EQ(DulEditMaskManager::Done, manager.AllocateMask(mask, "hh:mm", DulEditMask::Date, "NULL", 0, "", ""));
    EXPECT_EQ(DulEditMask::Date, mask->GetType());
    // For a type value that is not accepted, the call reports WrongType but still delivers a mask,
    // with its type derived from the text. The call below has no text to fall back on, so it ends
    // with null.
    EXPECT_EQ(DulEditMaskManager::WrongType,
              manager.AllocateMask(mask, "@", static_cast<Type>(7), "NULL", 0, "", ""));
    ASSERT_TRUE(mask);
    EXPECT_EQ(DulEditMask::Character, mask->GetType());
    EXPECT_EQ(DulEditMaskManager::WrongType, manager.AllocateMask(mask, static_cast<Type>(6)));
    EXPECT_EQ(nullptr, mask);
}

// A mask text is read once per reading of the regional settings: read
// again after they change, it takes the new reading, as a new mask of the
// text does; a text that is no mask stays refused and unlisted.
TEST_F(MaskList, ATextReadAgainAfterTheSettingsChangeTakesTheNewReading)
{
    DulEditMaskManager manager;
    const CString text = "#,##0.00";
    // Asks for the text twice, once through the shared list and once as a new mask, and expects
    // the same internal form. The new mask is not in the list, so it is deleted here; the listed
    // one belongs to the manager and is not.
    auto listedAndNew = [&] {
        DulEditMask* listed = nullptr;
        EXPECT_EQ(DulEditMaskManager::Done, manager.AllocateMask(listed, text, DulEditMask::Numeric, "NULL", 0, "", ""));
        DulEditMask* made = nullptr;
        manager.CreateEditMask(made, text, DulEditMask::Numeric);
        EXPECT_EQ(Internal(listed), Internal(made));
        const std::string internal = Internal(made);
        delete made;
        return internal;
    };
    const std::string american = listedAndNew();
    // This second request under unchanged settings must give the same reading as the first.
    EXPECT_EQ(american, listedAndNew());
    {
        // German settings apply until this block closes. The text is then read under the United
        // States settings again and must return to its first form.
        TestLocale german(GermanItems());
        EXPECT_NE(american, listedAndNew());
        listedAndNew();
    }
    EXPECT_EQ(american, listedAndNew());

    const int count = DulEditMaskManager::MaskCount();
    // The second round makes sure that a refusal is repeated and that the earlier attempt left no
    // entry behind.
    for (int twice = 0; twice < 2; ++twice) {
        DulEditMask* mask = nullptr;
        EXPECT_EQ(DulEditMaskManager::InvalidMask, manager.AllocateMask(mask, "0.0.0", DulEditMask::Numeric, "NULL", 0, "", ""));
        EXPECT_EQ(nullptr, mask);
    }
    EXPECT_EQ(count, DulEditMaskManager::MaskCount());
}

// Compares addresses, not texts, so two equal masks at different positions can be told apart.
// Gives -1 for a mask that is not listed.
int IndexInList(const DulEditMask* mask)
{
    for (int i = 0; i < DulEditMaskManager::MaskCount(); ++i)
        if (DulEditMaskManager::MaskAt(i) == mask)
            return i;
    return -1;
}

// A request made again gives what a first request would give now: the
// last listed mask equal to it, also after masks were read into the list,
// and one of a list loaded again after the last manager went.
TEST_F(MaskList, ARequestMadeAgainFollowsTheListAsItChanges)
{
    const CString text = "#,##0.0";
    DulEditMask* first = nullptr;
    // Keeps a copy of the text, because the mask behind first must not be used once the manager in
    // the block below is gone.
    std::string internal;
    {
        DulEditMaskManager manager;
        ASSERT_EQ(DulEditMaskManager::Done, manager.AllocateMask(first, text, DulEditMask::Numeric, "NULL", 0, "", ""));
        internal = Internal(first);
        DulEditMask* again = nullptr;
        manager.AllocateMask(again, text, DulEditMask::Numeric, "NULL", 0, "", "");
        EXPECT_EQ(first, again);

        CMemFile file;
        {
            // Closing this block flushes the archive, so the file is complete before it is rewound
            // and read.
            CArchive store(&file, CArchive::store);
            manager.Serialize(store);
        }
        file.SeekToBegin();
        const int before = DulEditMaskManager::MaskCount();
        {
            CArchive load(&file, CArchive::load);
            manager.Serialize(load);
        }
        // Loading appends to the list instead of replacing it, so every entry is there twice.
        ASSERT_EQ(2 * before, DulEditMaskManager::MaskCount());
        manager.AllocateMask(again, text, DulEditMask::Numeric, "NULL", 0, "", "");
        // With 34 masks listed and first at 33, the copy sits at 67. The search therefore prefers
        // the later of two equal masks.
        EXPECT_EQ(IndexInList(first) + before, IndexInList(again)) << "the copy read last is found first";
    }
    // The list is built afresh for this manager, so only the text and the presence in the list are
    // compared, not the address.
    DulEditMaskManager manager;
    DulEditMask* reloaded = nullptr;
    ASSERT_EQ(DulEditMaskManager::Done, manager.AllocateMask(reloaded, text, DulEditMask::Numeric, "NULL", 0, "", ""));
    EXPECT_NE(-1, IndexInList(reloaded));
    EXPECT_EQ(internal, Internal(reloaded));
}

// An enumeration for timestamps also returns date and time masks, which is why the first two
// results are the default date at index 1 and the default time at index 2.
TEST_F(MaskList, EnumeratesByTypeAndGivesTheIsoForms)
{
    DulEditMaskManager manager;
    CString text;
    EXPECT_EQ(DulEditMaskManager::Done, manager.EnumerateMask(text, DulEditMaskManager::First, DulEditMask::TimeStamp));
    EXPECT_EQ("M/d/yy", std::string(text)) << "the default date mask shows the short date format";
    EXPECT_EQ(DulEditMaskManager::Done, manager.EnumerateMask(text, DulEditMaskManager::Next, DulEditMask::TimeStamp));
    EXPECT_EQ("h:mm:ss AM/PM", std::string(text));
    // Starts at 1 for the default numeric mask at index 0, which the enumeration has already
    // passed. The loop then finds the twelve at 6 to 17, which makes 13.
    int numeric = 1;
    while (manager.EnumerateMask(text, DulEditMaskManager::Next, DulEditMask::Numeric) == DulEditMaskManager::Done)
        ++numeric;
    EXPECT_EQ(13, numeric);
    EXPECT_EQ(DulEditMaskManager::Done, manager.EnumerateMask(text, DulEditMaskManager::IsoTimeStamp, DulEditMask::General));
    EXPECT_EQ("yyyy-MM-dd hh:mm:ss.nnn", std::string(text));
}

// The second argument gives the decimals, here .00. Codes differ in how they mark a negative
// number: B adds CR, J a trailing minus, N a leading minus and R parentheses. A third section "0"
// is present where zero has its own form. A $ or * after the code goes in front of both sections,
// and code 5 has no mask, so its result is empty.
TEST(DulEditMaskManager, TranslatesEditCodes)
{
    TestLocale locale(UnitedStatesItems());
    struct Case {
        const char* code;
        const char* mask;
    } cases[] = {
        {"1", "#,###.00;#,###.00"},      {"4", "#.00;#.00;0"},          {"B", "#,###.00;#,###.00CR;0"},
        {"J", "#,###.00;#,###.00-"},     {"N", "#,###.00;-#,###.00"},   {"R", "#,###.00_);(#,###.00)"},
        {"1$", "$#,###.00;$#,###.00"},   {"1*", "**#,###.00;**#,###.00"}, {"X", "#"},
        {"Y", "##0/00/00"},              {"Z", "#;#;"},                 {"", "#,###.00;#,###.00"},
        {"5", ""},
    };
    // This test has no fixture, so it loads the mask texts itself.
    MaskTextLoader texts;
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, std::string(DulEditMaskManager::EditMaskFromEditCode(c.code, 2))) << c.code;
}

// A blank becomes #, but from the first 0 onwards blanks become 0: "  0.  " turns into "##0.00". A
// sign at the end makes two sections, where the positive one gets quoted blanks of equal length to
// keep the columns aligned. Quotes and backslashes are escaped, and a word with no digit position
// gives an empty text.
TEST(DulEditMaskManager, TranslatesEditWords)
{
    TestLocale locale(UnitedStatesItems());
    struct Case {
        const char* word;
        const char* mask;
    } cases[] = {
        {"   ,   .  -", "###,###.##\" \";###,###.##\"-\""},
        {"$   ,  0.  ", "$###,##0.00"},
        {"  /  /  ", "##\"/\"##\"/\"##"},
        {"  0.  CR", "##0.00\"  \";##0.00\"CR\""},
        {"  \"  ", "##\\\"##"},
        {"  \\  ", "##\\\\##"},
        {"*  0", "**##0"},
        {"ABC", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, std::string(DulEditMaskManager::EditMaskFromEditWord(c.word))) << c.word;
}

TEST_F(MaskList, MasksFromCodesAndWordsFormatNumbers)
{
    DulEditMaskManager manager;
    DulEditMask* mask = nullptr;
    // Both of these translate to an empty text, which the manager must refuse rather than take as
    // the default mask.
    EXPECT_EQ(DulEditMaskManager::InvalidMask, manager.AllocateMaskFromEditCode(mask, "5", 2));
    EXPECT_EQ(DulEditMaskManager::InvalidMask, manager.AllocateMaskFromEditWord(mask, "ABC"));
    DulDoubleData value(TRUE, TRUE);
    value.SetValueAt(-1234.5, 0);
    CString shown;
    // The code produces fixed decimals, so -1234.5 shows as 1,234.50. The word below produces #
    // places, which drop the trailing zero and leave 1,234.5.
    ASSERT_EQ(DulEditMaskManager::Done, manager.AllocateMaskFromEditCode(mask, "R", 2));
    mask->ApplyEditMask(shown, value, 0, 30);
    EXPECT_EQ("(1,234.50)", std::string(shown));
    ASSERT_EQ(DulEditMaskManager::Done, manager.AllocateMaskFromEditWord(mask, "   ,   .  -"));
    mask->ApplyEditMask(shown, value, 0, 30);
    EXPECT_EQ("1,234.5-", std::string(shown));
    ASSERT_EQ(DulEditMaskManager::Done, manager.AllocateMaskFromEditWord(mask, "  \"  "));
    value.SetValueAt(1234.0, 0);
    mask->ApplyEditMask(shown, value, 0, 30);
    EXPECT_EQ("12\"34", std::string(shown));
}

// Reads the ten numbered entries directly from the store, not through a manager, so it shows what
// was really written. A dash marks a number that has no entry.
std::vector<std::string> StoredUserMasks()
{
    std::vector<std::string> masks;
    for (int n = 0; n < 10; ++n) {
        bool found = false;
        QString value = KvRegistry::GetString("Software/Kestrova/" + KvProfile::ProfileName() + "/EditMasks",
                                              "EditMask_" + QString::number(n), &found);
        masks.push_back(found ? value.toStdString() : "-");
    }
    return masks;
}

TEST_F(MaskList, UserMasksPersistWhenTheLastManagerGoes)
{
    QString key = "Software/Kestrova/" + KvProfile::ProfileName() + "/EditMasks";
    // Entry 6 stands beyond a gap, since the masks below fill only 0 to 3. It must be neither read
    // as a mask nor removed when the list is written.
    KvRegistry::SetString(key, "EditMask_6", "kept: numbers after a gap are not read");
    {
        DulEditMaskManager manager;
        DulEditMask* mask = nullptr;
        for (const char* text : {"0.0\"m\"", "0.00\"km\"", "yyyy", "#,##0.000"}) {
            ASSERT_EQ(DulEditMaskManager::Done,
                      manager.AllocateMask(mask, text, DulEditMask::General, "NULL", 0, "", "")) << text;
            // Only masks marked this way are stored. Nothing is checked until the block ends,
            // because the end of the last manager triggers the writing.
            mask->SetUserDefined(1);
        }
    }
    EXPECT_EQ("#,##0.000", StoredUserMasks()[3]);
    {
        DulEditMaskManager manager;
        DulEditMaskManager second;
        // The 33 system masks plus the four stored ones; entry 6 is not among them.
        ASSERT_EQ(37, DulEditMaskManager::MaskCount());
        manager.RemoveEditMask("0.00\"km\"", DulEditMask::Numeric, 1);
        // Each manager removes one mask from the same list, and both removals must reach the
        // store. The two remaining masks move up to 0 and 1, and the old entries 2 and 3
        // disappear.
        second.RemoveEditMask("#,##0.000", DulEditMask::Numeric, 1);
        EXPECT_TRUE(manager.IsUserDefinedMask("yyyy", DulEditMask::Date));
    }
    std::vector<std::string> expected = {"0.0\"m\"", "yyyy", "-", "-", "-", "-",
                                         "kept: numbers after a gap are not read", "-", "-", "-"};
    EXPECT_EQ(expected, StoredUserMasks());

    // A second process reads them from the store.
    pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        // No manager is alive at the time of the fork, so this one has to fill the list from the
        // store: 33 system masks and two user masks.
        DulEditMaskManager manager;
        bool ok = DulEditMaskManager::MaskCount() == 35 &&
                  Internal(DulEditMaskManager::MaskAt(33)) == "0.0\"m\"" &&
                  DulEditMaskManager::MaskAt(33)->UserDefined() && Internal(DulEditMaskManager::MaskAt(34)) == "yyyy" &&
                  DulEditMaskManager::MaskAt(34)->GetType() == DulEditMask::Date;
        // Ends the child at once, without the destructor of its manager and without the parent's
        // exit handlers, so the child does not write to the store or report test results of its
        // own.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Both conditions are needed: a child ended by a signal has no valid exit status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
