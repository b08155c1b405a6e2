/*
 * Checks that columns load from the older archive form and refuse it when its parts do not fit
 * together. OldColumn writes that form by hand, and LoadOld registers the reading archive as an
 * older one, lets a column read it and turns an exception into false. The damage tests change a
 * single point of a form that otherwise fits, either in its attributes or in the finished bytes.
 */
#include "DulCharacterData.h"
#include "DulHugeMemFile.h"
#include "DulIntegerData.h"
#include "KvlOrvel30Mgr.h"

#include "SpillFolder.h"
#include "ValueText.h"

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// An older column: the values one after another, one 32-bit length per row
// (-1 for null), then the attributes.
struct OldColumn {
    short odbcType;
    unsigned long precision, length, displaySize;
    std::vector<std::string> values; // "\x01" marks a null
    bool withTerminator;

    // The parts are written in the order in which they are read back: values, lengths, attributes.
    // A null has the length -1 and no bytes among the values. The terminator is not counted:
    // "first" has the length 5 but takes 6 bytes.
    Bytes Archive() const
    {
        DulHugeMemFile data(1024, 0), lengths(1024, 0);
        for (const std::string& value : values) {
            bool isNull = value == "\x01";
            int32_t size = isNull ? -1 : static_cast<int32_t>(value.size());
            lengths.WriteHuge(&size, 4);
            if (!isNull)
                data.WriteHuge(value.c_str(), value.size() + (withTerminator ? 1 : 0));
        }
        data.SeekToBegin();
        CMemFile file;
        {
            // CArchive buffers what it writes and flushes when destroyed, so the block has to end
            // before the file's length is taken.
            CArchive ar(&file, CArchive::store);
            data.Serialize(ar);
            lengths.Serialize(ar);
            ar << odbcType << WORD(0) << DWORD(precision) << DWORD(length) << DWORD(displaySize)
               << DWORD(0) << LONG(values.size()) << DWORD(0) << BYTE(1) << BYTE(1);
        }
        Bytes bytes(file.GetLength());
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
};

// Loads bytes into column as a registered older document; false when refused.
bool LoadOld(DulData& column, Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // The archive has to be registered before Serialize, which then reads the older form. It is
    // registered by its address, so it must be removed before ar goes out of scope, after a
    // failure as well.
    KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
    bool loaded = true;
    try {
        column.Serialize(ar);
    } catch (CException* error) {
        // These exceptions are thrown by pointer, and the catcher has to release them.
        error->Delete();
        loaded = false;
    }
    KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    EXPECT_EQ(0, IsOrvel30(&ar));
    return loaded;
}

class DulDataArchiveOldTest : public ::testing::Test {
protected:
    SpillFolder fFolder;
};

TEST_F(DulDataArchiveOldTest, ARegisteredArchiveLoadsTheOlderForm)
{
    DulVarCharData text(20, TRUE, TRUE);
    ASSERT_TRUE(LoadOld(text, OldColumn{12, 20, 20, 20, {"first", "\x01", "", "last one"}, true}.Archive()));
    ASSERT_EQ(4, text.GetRowCount());
    EXPECT_EQ("first", ValueText(text, 0));
    EXPECT_EQ("(null)", ValueText(text, 1));
    EXPECT_EQ("", ValueText(text, 2));
    EXPECT_EQ("last one", ValueText(text, 3));

    // An integer is stored as its four bytes, lowest first: 07 00 00 00 is 7, and four bytes FF
    // are -1. Its size is fixed, so no terminator follows.
    std::string seven(4, '\0'), minus(4, '\xFF');
    seven[0] = 7;
    DulIntegerData number(TRUE, TRUE);
    ASSERT_TRUE(LoadOld(number, OldColumn{4, 10, 4, 11, {seven, "\x01", minus}, false}.Archive()));
    EXPECT_EQ("7", ValueText(number, 0));
    EXPECT_EQ("(null)", ValueText(number, 1));
    EXPECT_EQ("-1", ValueText(number, 2));
}

TEST_F(DulDataArchiveOldTest, LengthsAndCountsBeyondTheFilesAreRefused)
{
    struct Case {
        const char* what;
        OldColumn column;
        long rowsClaimed; // -1: as many as there are values
    } cases[] = {
        {"a value shorter than the integer", {4, 10, 4, 11, {"ab"}, false}, -1},
        {"a text type stored for an integer column", {12, 10, 4, 11, {"abcd"}, true}, -1},
        {"attributes of no integer column", {4, 12, 4, 11, {"abcd"}, false}, -1},
        {"more rows than lengths", {4, 10, 4, 11, {"abcd"}, false}, 2},
    };
    for (const Case& c : cases) {
        Bytes archive = c.column.Archive();
        if (c.rowsClaimed >= 0) {
            // The row count is the sixth attribute word from the end.
            uint32_t rows = static_cast<uint32_t>(c.rowsClaimed);
            // Behind the row count come one 4-byte word and two single bytes, so the count starts
            // 4 + 4 + 1 + 1 = 10 bytes before the end.
            std::memcpy(archive.data() + archive.size() - 10, &rows, 4);
        }
        DulIntegerData number(TRUE, TRUE);
        EXPECT_FALSE(LoadOld(number, archive)) << c.what;
    }
    // A length past the values file.
    OldColumn text{12, 20, 20, 20, {"abc"}, true};
    Bytes archive = text.Archive();
    const unsigned char three[] = {3, 0, 0, 0};
    // Finds the stored length 3 of "abc". Made 9, it reaches past the 4 bytes that the values file
    // holds.
    auto at = std::search(archive.begin() + 12, archive.end(), std::begin(three), std::end(three));
    ASSERT_NE(archive.end(), at);
    *at = 9;
    DulVarCharData column(20, TRUE, TRUE);
    EXPECT_FALSE(LoadOld(column, archive));
}

} // namespace
