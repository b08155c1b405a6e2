// Column formats loaded from archives take masks with their own replacement
// texts: the listed masks other columns share never change under them, not
// even when the archive is refused further on.
#include "DulFormatInfo.h"

#include "DulEditMask.h"
#include "DulEditMaskManager.h"
#include "MaskTexts.h"
#include "SpillFolder.h"
#include "TestLocale.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The inner block ends the archive, which writes out what it still buffers, before the length is
// taken and the bytes are read.
Bytes Stored(DulFormatInfo& format)
{
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        format.Serialize(store);
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Takes its own copy of the bytes because CMemFile works on a writable buffer. Only a
// CArchiveException counts as a refusal; anything else reaches the test.
bool Load(Bytes bytes, DulFormatInfo& format)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive load(&file, CArchive::load);
    try {
        format.Serialize(load);
    } catch (CArchiveException* error) {
        // An exception thrown by pointer belongs to whoever catches it.
        error->Delete();
        return false;
    }
    return true;
}

// Joins the three texts so that one comparison covers them: "-||" is a null text of "-" with the
// other two empty. The flag is left out.
std::string Replacements(const DulEditMask* mask)
{
    CString nullText, literal, replacement;
    int flag = 0;
    mask->GetMaskReplacementTextInfo(nullText, flag, literal, replacement);
    return std::string(nullText) + "|" + std::string(literal) + "|" + std::string(replacement);
}

// The bytes with the mask's null text "NULL" written as `text` (under 256 bytes).
Bytes WithNullText(Bytes bytes, const std::string& text)
{
    // The leading 4 is the length byte of the stored text, so it is replaced together with the
    // characters.
    const unsigned char old[] = {4, 'N', 'U', 'L', 'L'};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(old), std::end(old));
    EXPECT_NE(at, bytes.end());
    at = bytes.erase(at, at + 5);
    Bytes fresh{static_cast<unsigned char>(text.size())};
    fresh.insert(fresh.end(), text.begin(), text.end());
    bytes.insert(at, fresh.begin(), fresh.end());
    return bytes;
}

// The texts and the locale are in place before the manager is built and outlive it, since members
// are destroyed in reverse order.
class FormatMaskSharing : public ::testing::Test {
protected:
    SpillFolder fFolder;
    MaskTextLoader fTexts;
    TestLocale fLocale{UnitedStatesItems()};
    DulEditMaskManager fManager;
};

// All loads start from one stored format, either as it is or with another null text, and the
// listed mask is compared with its texts from before.
TEST_F(FormatMaskSharing, ALoadedFormatLeavesTheSharedMaskAlone)
{
    DulFormatInfo shown;
    ASSERT_TRUE(shown.SetEditMask("#,##0.00"));
    const DulEditMask* shared = shown.EditMask();
    const std::string before = Replacements(shared);
    const Bytes bytes = Stored(shown);

    DulFormatInfo same;
    ASSERT_TRUE(Load(bytes, same));
    EXPECT_EQ(same.EditMask(), shared) << "equal texts share the listed mask";

    DulFormatInfo other;
    ASSERT_TRUE(Load(WithNullText(bytes, "-"), other));
    ASSERT_NE(other.EditMask(), nullptr);
    EXPECT_EQ(Replacements(other.EditMask()), "-||");
    EXPECT_EQ(Replacements(shared), before);
    DulFormatInfo again;
    ASSERT_TRUE(Load(WithNullText(bytes, "-"), again));
    EXPECT_EQ(again.EditMask(), other.EditMask()) << "the new mask is listed and shared in turn";

    // Refused after its mask texts were read: nothing listed changes.
    const Bytes damaged = WithNullText(bytes, "damaged");
    // One cut drops only the last byte, the other falls a little past the middle, so loading
    // breaks off at two different depths.
    for (size_t cut : {damaged.size() - 1, damaged.size() / 2 + 10}) {
        SCOPED_TRACE(cut);
        DulFormatInfo refused;
        EXPECT_FALSE(Load(Bytes(damaged.begin(), damaged.begin() + cut), refused));
        EXPECT_EQ(Replacements(shared), before);
        EXPECT_EQ(Replacements(other.EditMask()), "-||");
    }
}

} // namespace
