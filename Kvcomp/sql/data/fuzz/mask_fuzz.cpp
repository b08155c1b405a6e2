// Edit masks from any text, and column formats and masks loaded from any
// bytes. The first byte picks: below 200 a mask of the type it names is built
// from the text up to the first zero byte, applied to a few values, shown,
// and given the rest to parse back (and the text is tried as an edit code and
// an edit word); from 200 the rest is loaded as a column format, and from 228
// as an archived mask object.
#include "DulApproximateData.h"
#include "DulCharacterData.h"
#include "DulDateTimeData.h"
#include "DulDecimalData.h"
#include "DulEditMaskCharacter.h"
#include "DulEditMaskDate.h"
#include "DulEditMaskManager.h"
#include "DulEditMaskNumeric.h"
#include "DulFormatInfo.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

DulEditMask* MakeMask(int type, const CString& text, int internal)
{
    switch (type) {
    case 1: return new DulEditMaskNumeric(text, internal);
    case 3: return new DulEditMaskDate(text, internal);
    case 4: return new DulEditMaskTime(text, internal);
    case 5: return new DulEditMaskTimeStamp(text, internal);
    default: return new DulEditMaskCharacter(text, internal);
    }
}

void Exercise(DulEditMask& mask, const CString& parsed)
{
    DulDoubleData number(TRUE, TRUE);
    number.SetValueAt(-1234.5678, 0);
    number.SetValueAt(1e300, 1);
    number.SetNullValueAt(1, 2);
    DulDecimalData decimal(4, 31, TRUE, TRUE);
    decimal.SetValueAt("-98765432109876543210.0005", 0);
    DulTimeStampData stamp(9, 29, TRUE, TRUE);
    stamp.SetValueAt(TIMESTAMP_STRUCT{1989, 1, 8, 13, 5, 9, 500000000}, 0);
    DulVarCharData text(20, TRUE, TRUE);
    text.SetValueAt("a\"b\\c*_", 0);
    DulData* columns[] = {&number, &decimal, &stamp, &text};
    CString shown;
    for (DulData* column : columns) {
        for (long row = 0; row < column->GetRowCount(); ++row)
            for (short width : {short(-1), short(0), short(7), short(300)})
                mask.ApplyEditMask(shown, *column, row, width);
        mask.RemoveEditMask(parsed, *column, 0);
    }
    mask.GetEditMaskForDisplay(shown, 0);
    mask.SetStringLiteralReplacementText(parsed, "x");
    mask.ApplyEditMask(shown, stamp, 0, 40);
}

template <class Object>
void Load(const uint8_t* data, size_t size, Object& object)
{
    CMemFile file(const_cast<uint8_t*>(data), static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    try {
        object.Serialize(ar);
    } catch (CException* error) {
        error->Delete();
    }
}

void LoadMaskObject(const uint8_t* data, size_t size)
{
    CMemFile file(const_cast<uint8_t*>(data), static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    CObject* read = nullptr;
    try {
        ar >> read;
    } catch (CException* error) {
        error->Delete();
        return;
    }
    std::unique_ptr<CObject> owned(read);
    if (auto* mask = dynamic_cast<DulEditMask*>(read))
        Exercise(*mask, "12");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    DulEditMaskManager manager;
    uint8_t pick = data[0];
    if (pick >= 228) {
        LoadMaskObject(data + 1, size - 1);
        return 0;
    }
    if (pick >= 200) {
        DulFormatInfo format;
        Load(data + 1, size - 1, format);
        CString shown;
        format.GetMaskString(shown, 0);
        return 0;
    }
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t split = rest.find('\0');
    CString text(rest.substr(0, split).c_str());
    CString parsed(split == std::string::npos ? "" : rest.substr(split + 1).c_str());
    std::unique_ptr<DulEditMask> mask(MakeMask(pick % 6, text, pick & 0x40));
    Exercise(*mask, parsed);
    DulEditMaskManager::GetMaskType(text);
    DulEditMask* listed = nullptr;
    manager.AllocateMaskFromEditWord(listed, text);
    manager.AllocateMaskFromEditCode(listed, text, static_cast<short>(pick % 12));
    return 0;
}
