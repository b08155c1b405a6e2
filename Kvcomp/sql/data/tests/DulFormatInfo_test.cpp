/*
 * The format of a column, meaning its width, heading, alignments, fonts and edit mask, is checked
 * for its limits, its copies and its archives. Written and Load move a format to and from bytes in
 * memory, and OlderRecord builds the earlier archive layouts by hand so that reading them stays
 * covered. Masks live in a list shared through DulEditMaskManager; several tests therefore look at
 * which object keeps that list alive and at who must free a mask. Default fonts are shared by all
 * formats and come from profile entries, which their test removes again.
 */
#include "DulFormatInfo.h"

#include "DulEditMask.h"
#include "DulEditMaskManager.h"
#include "DulEditMaskNumeric.h"
#include "MaskTexts.h"
#include "SpillFolder.h"
#include "TestLocale.h"

#include <KvProfile.h>
#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Takes the writing step as a function so that current formats and handmade older records go
// through the same archive code.
Bytes Written(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // Closing this scope flushes the archive into the file; a length read earlier would miss
        // bytes still in its buffer.
        CArchive store(&file, CArchive::store);
        write(store);
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Loads bytes into format; false when the archive is refused.
bool Load(const Bytes& bytes, DulFormatInfo& format)
{
    // CMemFile needs a writable buffer, so it works on a copy and the caller's bytes can be loaded
    // again or damaged in another way.
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive load(&file, CArchive::load);
    try {
        format.Serialize(load);
    } catch (CArchiveException* error) {
        error->Delete();
        return false;
    }
    return true;
}

LOGFONT Font(int height, const char* face)
{
    // Zeroing the whole structure gives the unused bytes of the face name a known value, which the
    // memcmp on fonts relies on. It also supplies the terminator, as strncpy copies at most 31 of
    // the 32 characters.
    LOGFONT font = {};
    font.lfHeight = height;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfCharSet = 2;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

class ColumnFormat : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the folder, texts and locale
    // are ready before the manager starts and remain until it has gone.
    SpillFolder fFolder;
    MaskTextLoader fTexts;
    TestLocale fLocale{UnitedStatesItems()};
    DulEditMaskManager fManager;
};

TEST_F(ColumnFormat, WidthStaysWithinItsLimits)
{
    DulFormatInfo format;
    EXPECT_EQ(20.0, format.Width());
    // Each pair is the width set and the width kept. Values are held between 1 and 255, so 0.5
    // becomes 1 and 300 becomes 255. NaN needs its own row because every ordered comparison with
    // it is false, and a careless range check would let it through.
    const double cases[][2] = {{0.5, 1.0}, {300, 255.0}, {255, 255.0}, {NAN, 1.0}, {12.25, 12.25}};
    for (const auto& c : cases) {
        format.SetWidth(c[0]);
        EXPECT_EQ(c[1], format.Width()) << c[0];
    }
}

TEST_F(ColumnFormat, ArchivesRoundTripWithTheMaskAndItsReplacements)
{
    DulFormatInfo format;
    ASSERT_TRUE(format.SetEditMask("#,##0.00"));
    format.EditMask()->SetStringLiteralReplacementText("0", "none");
    format.SetWidth(31.5);
    format.SetHeadingText("Net\r\nsales");
    format.SetHeadingAlignment(DulFormatInfo::Right);
    format.SetDataAlignment(DulFormatInfo::Center);
    format.SetHeadingFont(Font(-16, "Heading face"), RGB(1, 2, 3));
    format.SetDataFont(Font(-11, "Data face"), RGB(4, 5, 6));
    format.SetGeneratedHeading(0);
    Bytes bytes = Written([&](CArchive& ar) { format.Serialize(ar); });
    // The width is a double and fills bytes 0 to 7, which puts the version at byte 8.
    EXPECT_EQ(4, bytes[8]) << "the version follows the width";

    DulFormatInfo loaded;
    ASSERT_TRUE(Load(bytes, loaded));
    EXPECT_TRUE(loaded == format) << "the listed mask of the same texts, fonts byte for byte";
    CString nullText, literal, replacement;
    int flag = 0;
    loaded.EditMask()->GetMaskReplacementTextInfo(nullText, flag, literal, replacement);
    EXPECT_EQ("none", std::string(replacement));

    DulFormatInfo plain;
    DulFormatInfo plainLoaded;
    // The target starts with a mask so that the test sees loading remove it; a format that began
    // empty would pass even if the load left the mask alone.
    plainLoaded.SetEditMask("0");
    ASSERT_TRUE(Load(Written([&](CArchive& ar) { plain.Serialize(ar); }), plainLoaded));
    EXPECT_EQ(nullptr, plainLoaded.EditMask());
    EXPECT_TRUE(plainLoaded == plain);
}

// An older record: version (or no-mask flag) byte, then the mask and the
// rest with fonts of 60 or 50 bytes.
Bytes OlderRecord(BYTE first, int version, bool withMask, const LOGFONT& font)
{
    return Written([&](CArchive& ar) {
        // The oldest form has no version and starts with its no-mask flag, 0 or 1. Versions are
        // therefore told apart from it by starting at 2, and from then on the flag has a byte of
        // its own.
        ar << 40.0 << first;
        if (version >= 2)
            ar << static_cast<BYTE>(withMask ? 0 : 1);
        ar << static_cast<WORD>(withMask ? 1 : 0) << CString(withMask ? "0.0" : "");
        ar << CString("Old") << static_cast<WORD>(2) << static_cast<WORD>(0);
        for (int k = 0; k < 2; ++k) {
            // Before version 3 the five leading numbers of a font were stored as 16-bit values, 10
            // bytes in place of 20, which accounts for the 50 and 60 byte sizes.
            if (version < 3) {
                ar << static_cast<short>(font.lfHeight) << static_cast<short>(font.lfWidth)
                   << static_cast<short>(font.lfEscapement) << static_cast<short>(font.lfOrientation)
                   << static_cast<short>(font.lfWeight);
                // Starting at lfItalic, 40 bytes cover the eight one-byte fields and the 32
                // characters of the face name. This depends on those fields lying next to each
                // other up to the end of the structure.
                ar.Write(&font.lfItalic, 40);
            } else {
                StoreLOGFONT(ar, font);
            }
            ar << static_cast<DWORD>(RGB(9, 9, 9));
        }
        ar << static_cast<WORD>(1);
    });
}

TEST_F(ColumnFormat, ReadsTheOlderForms)
{
    LOGFONT font = Font(-13, "Arial");
    struct Case {
        const char* name;
        BYTE first;
        int version;
        bool withMask;
    } cases[] = {
        {"no version, a mask", 0, 0, true},
        {"no version, no mask", 1, 1, false},
        {"version 2", 2, 2, true},
        {"version 3", 3, 3, true},
    };
    for (const Case& c : cases) {
        DulFormatInfo format;
        ASSERT_TRUE(Load(OlderRecord(c.first, c.version, c.withMask, font), format)) << c.name;
        EXPECT_EQ(40.0, format.Width()) << c.name;
        EXPECT_EQ("Old", std::string(format.HeadingText())) << c.name;
        EXPECT_EQ(DulFormatInfo::Right, format.HeadingAlignment()) << c.name;
        // Comparing all bytes also checks that the shortened numbers widen correctly: a height of
        // -13 must keep its sign when read from 16 bits.
        EXPECT_EQ(0, std::memcmp(&font, &format.DataFont(), sizeof font)) << c.name;
        EXPECT_EQ(RGB(9, 9, 9), format.DataColor()) << c.name;
        ASSERT_EQ(c.withMask, format.EditMask() != nullptr) << c.name;
        if (c.withMask) {
            // Older records carry no replacement texts, so a mask read from one must fall back to
            // the default "NULL".
            EXPECT_EQ("NULL", std::string(format.EditMask()->GetNullValueReplacementText())) << c.name;
        }
    }
}

TEST_F(ColumnFormat, DamagedArchivesAreRefused)
{
    DulFormatInfo format;
    format.SetEditMask("0.00");
    Bytes good = Written([&](CArchive& ar) { format.Serialize(ar); });
    auto changed = [&](size_t at, unsigned char value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    DulFormatInfo loaded;
    // The intact record is loaded first to show that each refusal below comes from its own change.
    EXPECT_TRUE(Load(good, loaded));
    // After the eight bytes of the width come the version at 8, the no-mask flag at 9 and the mask
    // type at 10.
    EXPECT_FALSE(Load(changed(8, 5), loaded)) << "an unknown version";
    EXPECT_FALSE(Load(changed(9, 2), loaded)) << "a no-mask flag of 2";
    EXPECT_FALSE(Load(changed(10, 9), loaded)) << "an unknown mask type";
    EXPECT_FALSE(Load(Bytes(good.begin(), good.end() - 20), loaded)) << "cut inside a font";
    EXPECT_FALSE(Load(Bytes(good.begin(), good.begin() + 12), loaded)) << "cut inside the mask text";
}

TEST_F(ColumnFormat, FaceNamesReadAreAlwaysTerminated)
{
    LOGFONT font = {};
    // All 32 places are filled, which leaves no terminator in the record. Reading must give up the
    // last character for one, hence the 31 expected below, and both stored font sizes have to do
    // so.
    std::memset(font.lfFaceName, 'F', LF_FACESIZE);
    for (int version : {2, 3}) {
        DulFormatInfo format;
        ASSERT_TRUE(Load(OlderRecord(static_cast<BYTE>(version), version, false, font), format));
        EXPECT_EQ(std::string(31, 'F'), std::string(format.DataFont().lfFaceName)) << version;
    }
}

TEST_F(ColumnFormat, HeadingLineBreaksAreReplacedOnRequest)
{
    DulFormatInfo format;
    format.SetHeadingText(CString("Net") + DulFormatInfo::kHeaderNewLine + "sales");
    CString out;
    format.GetHeadingText(out, " ", DulFormatInfo::kHeaderNewLine);
    EXPECT_EQ("Net sales", std::string(out));
    format.GetHeadingText(out, "<br>\r\n", DulFormatInfo::kHeaderNewLine);
    EXPECT_EQ("Net<br>\r\nsales", std::string(out)) << "inserted text is not searched again";
    // A null replacement leaves the line breaks in place, whereas an empty or other text would be
    // put in their stead.
    format.GetHeadingText(out, nullptr, DulFormatInfo::kHeaderNewLine);
    EXPECT_EQ("Net\r\nsales", std::string(out));
}

TEST_F(ColumnFormat, CopiesShareTheirMaskUntilOneTakesAnother)
{
    DulFormatInfo format;
    ASSERT_TRUE(format.SetEditMask("$#,##0.00"));
    DulFormatInfo copy(format);
    DulFormatInfo assigned;
    assigned = format;
    EXPECT_TRUE(copy == format);
    EXPECT_TRUE(assigned == format);
    // The pointers are equal, so a copy refers to the same mask object and does not clone it.
    EXPECT_EQ(format.EditMask(), copy.EditMask());
    CString shown;
    copy.GetMaskString(shown, 1);
    EXPECT_EQ("$#,##0.00", std::string(shown));
    ASSERT_TRUE(copy.SetEditMask("0%"));
    EXPECT_FALSE(copy == format);
    // A refused mask does not leave the former "0%" in force; the format ends up with no mask at
    // all.
    EXPECT_FALSE(copy.SetEditMask("abc"));
    EXPECT_EQ(nullptr, copy.EditMask());
}

// No manager of the test's own: the formats alone keep the list alive.
class ColumnFormatAlone : public ::testing::Test {
protected:
    SpillFolder fFolder;
    MaskTextLoader fTexts;
    TestLocale fLocale{UnitedStatesItems()};
};

// A mask set directly outlives the manager that found it, and one the list
// does not own is not taken, so the caller keeps freeing it.
TEST_F(ColumnFormatAlone, AMaskSetDirectlyIsHeldThroughItsList)
{
    DulFormatInfo format;
    {
        DulEditMaskManager masks;
        // The manager ends with this scope. From then on the format itself has to keep the list,
        // and with it the mask, alive.
        ASSERT_TRUE(format.SetEditMask(masks.AllocateInternalMask("#,##0", DulEditMask::Numeric, "n/a")));
    }
    ASSERT_NE(nullptr, format.EditMask());
    CString shown;
    format.GetMaskString(shown, 1);
    EXPECT_EQ("#,##0", std::string(shown));
    DulFormatInfo copy(format);
    // Once the first format lets go, the copy is the only holder left, so the mask it shows next
    // depends on its own hold on the list.
    format.ClearEditMask();
    copy.GetMaskString(shown, 1);
    EXPECT_EQ("#,##0", std::string(shown)) << "the copy holds the list too";

    // This mask is made with new and never entered in the list, so ownership stays with the test.
    auto* foreign = new DulEditMaskNumeric("0.00", 1);
    // Refusing the foreign mask also clears the one the copy had, and the delete below is valid
    // only because the format kept no pointer to it.
    EXPECT_FALSE(copy.SetEditMask(foreign));
    EXPECT_EQ(nullptr, copy.EditMask());
    delete foreign;
    // Setting null counts as success, unlike the refusal above, though both leave the format
    // without a mask.
    EXPECT_TRUE(copy.SetEditMask(nullptr));
    EXPECT_EQ(0, DulEditMaskManager::MaskCount()) << "the last format let the list go";
}

TEST_F(ColumnFormat, DefaultFontsComeFromTheProfile)
{
    KvProfile::WriteInt("Fonts", "DataFontSize", -20);
    KvProfile::WriteString("Fonts", "RowFontFace", "A face name longer than thirty-one characters");
    KvProfile::WriteInt("Fonts", "RowFontColor", 255);
    // The entries take effect only when this call reads them into the shared defaults; formats
    // created afterwards start from those.
    DulFormatInfo::SetDefaultFonts();
    EXPECT_EQ(-20, DulFormatInfo::IniDataFont().lfHeight);
    EXPECT_EQ(400, DulFormatInfo::IniDataFont().lfWeight);
    EXPECT_EQ(700, DulFormatInfo::IniRowFont().lfWeight);
    // The face name is cut to 31 characters so that its terminator fits in the 32 places of
    // lfFaceName.
    EXPECT_EQ("A face name longer than thirty-", std::string(DulFormatInfo::IniRowFont().lfFaceName));
    DulFormatInfo format;
    // The heading takes the row font's settings and the data takes the data font's. A colour value
    // of 255 is pure red, as red is the lowest byte.
    EXPECT_EQ(255u, format.HeadingColor());
    EXPECT_EQ(-20, format.DataFont().lfHeight);
    {
        TestLocale japanese(JapaneseItems());
        DulFormatInfo::SetDefaultFonts();
        // 128 is SHIFTJIS_CHARSET, so the defaults depend on the locale in force when they are
        // read.
        EXPECT_EQ(128, DulFormatInfo::IniDataFont().lfCharSet);
        EXPECT_EQ("System", std::string(DulFormatInfo::IniDataFont().lfFaceName));
    }
    // Profile entries and defaults both outlast this test. The entries go first and the defaults
    // are read again after that, or later tests would start with these fonts.
    KvProfile::RemoveEntry("Fonts", "DataFontSize");
    KvProfile::RemoveEntry("Fonts", "RowFontFace");
    KvProfile::RemoveEntry("Fonts", "RowFontColor");
    DulFormatInfo::SetDefaultFonts();
}

} // namespace
