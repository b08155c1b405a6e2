/*
 * What character and numeric masks have in common is tested here: laying out cells, replacing null
 * and literal values, storing text through a mask, and saving masks to archives. Apply formats one
 * row and returns the text, and CharCell builds a column holding a single text. The archive tests
 * write a mask to memory, then either load it back and format with the copy, or damage single
 * bytes and expect the load to be refused.
 */
#include "DulEditMaskCharacter.h"
#include "DulEditMaskNumeric.h"

#include "DulApproximateData.h"
#include "DulCharacterData.h"
#include "MaskArchive.h"
#include "TestLocale.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Apply(DulEditMask& mask, const DulData& data, short width = 40, long row = 0)
{
    CString text;
    mask.ApplyEditMask(text, data, row, width);
    return std::string(text);
}

DulVarCharData CharCell(const char* text)
{
    DulVarCharData cell(40, TRUE, TRUE);
    cell.SetValueAt(text, 0);
    return cell;
}

class EditMask : public ::testing::Test {
protected:
    TestLocale fLocale{UnitedStatesItems()};
};

TEST_F(EditMask, CharacterMasksLayTheCellOut)
{
    // The fill character takes up what the text leaves of the width: "abc" in 8 gets five dashes.
    // The last case shows that the width counts characters and not bytes, since two accented
    // letters of two bytes each fill the two free places beside "ab". An underscore consumes the
    // character after it and leaves one blank.
    struct Case {
        const char* mask;
        const char* cell;
        short width;
        const char* expected;
    } cases[] = {
        {"*-@", "abc", 8, "-----abc"},
        {"", "abc  ", 40, "abc"},
        {"(@)", "x", 40, "(x)"},
        {"\"@#\"@", "a#?", 40, "@#a#?"},   // a cell's picture characters stay as they are
        {"@", "say \"hi\"", 40, "say \"hi\""},
        {"_x@\\", "a", 40, " a"},          // a trailing backslash reads nothing past the end
        {"@*", "ab", 5, "ab*"},            // a trailing "*" has no fill character
        {"\"open @", "a", 40, "open @"},   // an unterminated quote ends with the text
        {"@", "abcdef", 4, "abcdef"},  // the width fills and never cuts
        {"@", "abc", 0, ""},
        {"*\xc3\xa9@", "ab", 4, "\xc3\xa9\xc3\xa9" "ab"},
    };
    for (const Case& c : cases) {
        DulEditMaskCharacter mask(c.mask, TRUE);
        EXPECT_EQ(c.expected, Apply(mask, CharCell(c.cell), c.width)) << c.mask;
    }
}

TEST_F(EditMask, NullAndLiteralCellsShowTheirReplacementsWithoutLayout)
{
    DulEditMaskCharacter mask("*-@", TRUE);
    DulVarCharData cells(10, TRUE, TRUE);
    cells.SetValueAt("Yes", 0);
    cells.SetNullValueAt(1, 1);
    mask.SetStringLiteralReplacementText("yes", "Affirmative");
    // The literal "yes" matches the cell "Yes", so letter case does not count. The replacement is
    // neither filled nor cut, although it is longer than the width of 3.
    EXPECT_EQ("Affirmative", Apply(mask, cells, 3, 0));
    EXPECT_EQ("NULL", Apply(mask, cells, 2, 1));
    mask.SetNullValueReplacementText("-");
    EXPECT_EQ("-", Apply(mask, cells, 8, 1));
    CString nullText, literal, replacement;
    int flag = 0;
    mask.GetMaskReplacementTextInfo(nullText, flag, literal, replacement);
    // The flag tells the caller that a literal replacement is set, so the two texts after it are
    // meaningful.
    EXPECT_EQ(1, flag);
    EXPECT_EQ("yes", std::string(literal));
}

TEST_F(EditMask, AColumnWithoutRowsFails)
{
    DulVarCharData empty(10, TRUE, TRUE);
    DulEditMaskCharacter mask("@", TRUE);
    // Starting with old text shows that a failed call clears the output and does not leave a
    // former result in it.
    CString text = "old";
    EXPECT_EQ(DulEditMask::Failed, mask.ApplyEditMask(text, empty, 0, 10));
    EXPECT_EQ("", std::string(text));
}

TEST_F(EditMask, TypedColumnsAnswerAMaskedReadThroughTheMask)
{
    DulDoubleData value(TRUE, TRUE);
    value.SetValueAt(1234.5, 0);
    DulEditMaskNumeric mask("#,##0.00", TRUE);
    CString text;
    int isNull = 0;
    // Here the column is asked for its text and hands the work to the mask passed in, so both
    // routes must give the same layout.
    EXPECT_EQ(DulData::DataOk, value.GetCData(text, isNull, 0, &mask, 20));
    EXPECT_EQ("1,234.50", std::string(text));
    DulVarCharData cell = CharCell("abc");
    DulEditMaskCharacter stars("*-@", TRUE);
    EXPECT_EQ(DulData::DataOk, cell.GetCData(text, isNull, 0, &stars, 5));
    EXPECT_EQ("--abc", std::string(text));
}

TEST_F(EditMask, RemovingTheMaskStoresTextOrNull)
{
    DulVarCharData cells(10, TRUE, TRUE);
    DulEditMaskCharacter mask("@", TRUE);
    EXPECT_EQ(DulEditMask::Done, mask.RemoveEditMask("hello", cells, 0));
    EXPECT_EQ(DulEditMask::Done, mask.RemoveEditMask("null", cells, 1));
    EXPECT_TRUE(cells.IsNull(1));
    EXPECT_EQ("hello", Apply(mask, cells));
}

TEST_F(EditMask, ArchivesKeepTheMaskAndItsReplacements)
{
    DulEditMaskNumeric numeric("$#,##0.00_);($#,##0.00)", TRUE);
    numeric.SetStringLiteralReplacementText("0", "zero");
    numeric.SetNullValueReplacementText("n/a");
    // The caller owns the mask that RoundTrip returns; the unique_ptr frees it.
    std::unique_ptr<DulEditMaskNumeric> copy(RoundTrip(numeric));
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::string(numeric.InternalEditMask()), std::string(copy->InternalEditMask()));
    EXPECT_EQ(2, copy->PartCount());
    EXPECT_EQ("n/a", std::string(copy->GetNullValueReplacementText()));
    DulDoubleData value(TRUE, TRUE);
    value.SetValueAt(-5.0, 0);
    // Formatting a negative value uses the second section, so this checks the restored section
    // data and not just the mask text.
    EXPECT_EQ("($5.00)", Apply(*copy, value));

    DulEditMaskCharacter character("*-@", TRUE);
    std::unique_ptr<DulEditMaskCharacter> characterCopy(RoundTrip(character));
    ASSERT_TRUE(characterCopy);
    EXPECT_EQ("--abc", Apply(*characterCopy, CharCell("abc"), 5));
}

// Writes a numeric mask's archive with one 16-bit word replaced.
std::vector<unsigned char> NumericArchive()
{
    DulEditMaskNumeric mask("0.00", TRUE);
    CMemFile file;
    {
        // The archive buffers its output and flushes it when destroyed, so this scope must close
        // before the length of the file is read.
        CArchive store(&file, CArchive::store);
        mask.Serialize(store);
    }
    std::vector<unsigned char> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

bool Loads(const std::vector<unsigned char>& bytes)
{
    // CMemFile accepts only a writable buffer; the cast is sound because loading does nothing but
    // read from it.
    CMemFile file(const_cast<unsigned char*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive load(&file, CArchive::load);
    DulEditMaskNumeric mask;
    try {
        mask.Serialize(load);
    } catch (CArchiveException* error) {
        // MFC throws exceptions by pointer, and the handler that ends one has to release it with
        // Delete.
        error->Delete();
        return false;
    }
    return true;
}

TEST_F(EditMask, DamagedArchivesAreRefused)
{
    // Layout: text (length byte, 4 bytes), part count, 3 x (kind, start),
    // three texts, then 3 x 6 words of the sections.
    std::vector<unsigned char> bytes = NumericArchive();
    // The unchanged bytes must load first, otherwise the refusals below would prove nothing.
    ASSERT_TRUE(Loads(bytes));
    // Each call damages a fresh copy, so only one fault is present at a time.
    auto damaged = [&](size_t at, unsigned char value) {
        std::vector<unsigned char> copy = bytes;
        copy[at] = value;
        return copy;
    };
    // The length byte and "0.00" fill bytes 0 to 4, which puts the part count at 5. With two-byte
    // words the first section's kind follows at 7 and its start at 9.
    EXPECT_FALSE(Loads(damaged(5, 4))) << "four parts";
    EXPECT_FALSE(Loads(damaged(9, 9))) << "a section starting past the text";
    // Three sections of six two-byte words take the last 36 bytes, so this offset is the first
    // word of the first section; 200 cannot fit a text of four characters.
    EXPECT_FALSE(Loads(damaged(bytes.size() - 36, 200))) << "more digits than the text holds";
    EXPECT_FALSE(Loads(std::vector<unsigned char>(bytes.begin(), bytes.end() - 3))) << "cut";
}

} // namespace
