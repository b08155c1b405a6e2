/*
 * Holds how a column is shown, from width and edit mask to heading, alignments, fonts and colours,
 * and moves these settings to and from an archive. The mask is a bare pointer into a list that
 * lives as long as its managers, so fMaskList must hold a manager while fEditMask is set; the
 * methods that change the mask restore that pairing before they return. Copies share both the mask
 * and the handle. Loading accepts older layouts, and the version byte steers how the mask and the
 * fonts are read.
 */
#include "DulFormatInfo.h"

#include "DulEditMask.h"
#include "DulEditMaskManager.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>

#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(DulFormatInfo, CObject, 1)

const char* const DulFormatInfo::kHeaderNewLine = "\r\n";
// Starting values the default constructor copies into a new format; changing them later leaves
// existing formats as they are.
LOGFONT DulFormatInfo::fIniDataFont = {};
LOGFONT DulFormatInfo::fIniRowFont = {};
COLORREF DulFormatInfo::fIniDataColor = 0;
COLORREF DulFormatInfo::fIniHeadingColor = 0;

namespace {
constexpr BYTE kVersion = 4;

// One handle on the mask list serves every format holding a mask; the list
// still goes with the last of them.
std::shared_ptr<DulEditMaskManager> SharedMaskList()
{
    // The weak pointer does not keep the manager alive: once the last format lets go, lock gives
    // null and the next caller makes a fresh one.
    static std::weak_ptr<DulEditMaskManager> shared;
    std::shared_ptr<DulEditMaskManager> list = shared.lock();
    if (list == nullptr) {
        list = std::make_shared<DulEditMaskManager>();
        shared = list;
    }
    return list;
}
} // namespace

DulFormatInfo::DulFormatInfo()
    : fDataColor(fIniDataColor), fHeadingColor(fIniHeadingColor), fHeadingFont(fIniRowFont),
      fDataFont(fIniDataFont)
{
}

DulFormatInfo::DulFormatInfo(const DulFormatInfo& source) : CObject()
{
    *this = source;
}

DulFormatInfo& DulFormatInfo::operator=(const DulFormatInfo& source)
{
    if (this == &source)
        return *this;
    fDataColor = source.fDataColor;
    fHeadingColor = source.fHeadingColor;
    fWidth = source.fWidth;
    fEditMask = source.fEditMask;
    fMaskList = source.fMaskList;
    fHeadingText = source.fHeadingText;
    fHeadingFont = source.fHeadingFont;
    fHeadingAlignment = source.fHeadingAlignment;
    fGeneratedHeading = source.fGeneratedHeading;
    fDataAlignment = source.fDataAlignment;
    fDataFont = source.fDataFont;
    return *this;
}

DulFormatInfo::~DulFormatInfo() = default;

bool DulFormatInfo::operator==(const DulFormatInfo& other) const
{
    // Two masks are equal if they are the same object; the same text is not enough. The fonts are
    // compared byte by byte, so bytes behind the end of a face name count too.
    return fWidth == other.fWidth && fEditMask == other.fEditMask && fHeadingText == other.fHeadingText &&
           std::memcmp(&fHeadingFont, &other.fHeadingFont, sizeof(LOGFONT)) == 0 &&
           fHeadingColor == other.fHeadingColor && fHeadingAlignment == other.fHeadingAlignment &&
           fGeneratedHeading == other.fGeneratedHeading && fDataAlignment == other.fDataAlignment &&
           std::memcmp(&fDataFont, &other.fDataFont, sizeof(LOGFONT)) == 0 && fDataColor == other.fDataColor;
}

void DulFormatInfo::SetWidth(double width)
{
    // A NaN compares false with both limits, so without its own test it would be stored as the
    // width.
    if (std::isnan(width) || width < kMinimumWidth)
        fWidth = kMinimumWidth;
    else
        fWidth = width > kMaximumWidth ? kMaximumWidth : width;
}

BOOL DulFormatInfo::SetEditMask(const CString& text)
{
    return SetEditMask(text, DulEditMask::General);
}

BOOL DulFormatInfo::SetEditMask(const CString& text, int type)
{
    // Shared, so that passing it on costs no new string per column.
    static const CString kNullText("NULL");
    // The local handle keeps the manager alive between the allocation and the moment fMaskList
    // takes it over; for the first mask no other format would hold one.
    const std::shared_ptr<DulEditMaskManager> list = SharedMaskList();
    const BOOL done = list->AllocateMask(fEditMask, text, static_cast<DulEditMask::Type>(type), kNullText, 0,
                                         CString(), CString()) == DulEditMaskManager::Done;
    fMaskList = fEditMask != nullptr ? list : nullptr;
    return done;
}

BOOL DulFormatInfo::SetEditMask(DulEditMask* mask)
{
    // A mask outside the list is refused: the current mask is cleared and the result is false,
    // whereas a null mask clears it and succeeds.
    const bool listed = mask != nullptr && DulEditMaskManager::IndexOf(mask) >= 0;
    fEditMask = listed ? mask : nullptr;
    HoldMaskList();
    return listed || mask == nullptr;
}

void DulFormatInfo::ClearEditMask()
{
    fEditMask = nullptr;
    HoldMaskList();
}

// The list frees its masks with its last manager; a format holding a mask
// keeps one, so that its mask outlives the manager that found it.
void DulFormatInfo::HoldMaskList()
{
    if (fEditMask == nullptr)
        fMaskList.reset();
    else if (fMaskList == nullptr)
        fMaskList = SharedMaskList();
}

void DulFormatInfo::GetMaskString(CString& text, int plain) const
{
    text.Empty();
    if (fEditMask)
        fEditMask->GetEditMaskForDisplay(text, plain);
}

void DulFormatInfo::GetHeadingText(CString& out, const char* replacement, const char* token) const
{
    out = fHeadingText;
    if (!replacement || !token || !*token)
        return;
    CString replaced;
    int tokenLength = static_cast<int>(std::strlen(token));
    int from = 0;
    // The search resumes behind the token in the unchanged text, so a replacement that contains
    // the token is not replaced again. With token "|" and replacement "--", "a|b|c" collects
    // "a--b--", and the rest, "c", is added after the loop.
    for (int at = out.Find(token); at >= 0; at = out.Find(token, from)) {
        replaced += out.Mid(from, at - from) + replacement;
        from = at + tokenLength;
    }
    out = replaced + out.Mid(from);
}

void DulFormatInfo::SetHeadingFont(const LOGFONT& font, DWORD colour)
{
    fHeadingFont = font;
    fHeadingColor = colour;
}

void DulFormatInfo::SetDataFont(const LOGFONT& font, DWORD colour)
{
    fDataFont = font;
    fDataColor = colour;
}

void StoreLOGFONT(CArchive& ar, const LOGFONT& font)
{
    ar << static_cast<LONG>(font.lfHeight) << static_cast<LONG>(font.lfWidth)
       << static_cast<LONG>(font.lfEscapement) << static_cast<LONG>(font.lfOrientation)
       << static_cast<LONG>(font.lfWeight);
    // Writes in one piece the eight one-byte members that start at lfItalic and the face name
    // behind them; LoadLOGFONT reads the same span.
    ar.Write(&font.lfItalic, 8 + LF_FACESIZE);
}

void LoadLOGFONT(CArchive& ar, LOGFONT& font, int old)
{
    std::int32_t* sizes[] = {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation,
                             &font.lfWeight};
    for (std::int32_t* size : sizes) {
        // Archives below version 3 hold these five sizes as 16-bit numbers.
        if (old) {
            short narrow = 0;
            ar >> narrow;
            *size = narrow;
        } else {
            LONG wide = 0;
            ar >> wide;
            *size = wide;
        }
    }
    if (ar.Read(&font.lfItalic, 8 + LF_FACESIZE) != 8 + LF_FACESIZE)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    // The name came from the archive and may lack its terminator.
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
}

void DulFormatInfo::LoadMask(CArchive& ar, int version)
{
    // In versions 0 and 1 the version byte doubles as the flag: 0 means a mask, 1 means none. Type
    // and text are in the archive in both cases, so they are read before the early return.
    BYTE noMask = static_cast<BYTE>(version);
    if (version >= 2)
        ar >> noMask;
    WORD type = 0;
    CString text;
    ar >> type >> text;
    if (noMask > 1 || type > DulEditMask::TimeStamp)
        AfxThrowArchiveException(CArchiveException::badIndex);
    fEditMask = nullptr;
    HoldMaskList();
    if (noMask)
        return;
    CString nullText = "NULL", literal, replacement;
    if (version >= 4)
        ar >> nullText >> literal >> replacement;
    // A mask with these texts of its own: the listed masks are shared by other
    // columns, which a loaded format must not change.
    DulEditMaskManager manager;
    // The local manager keeps the list alive until it goes out of scope, so HoldMaskList has to
    // run before the method ends.
    fEditMask = manager.AllocateInternalMask(text, static_cast<DulEditMask::Type>(type), nullText, literal,
                                             replacement);
    HoldMaskList();
}

void DulFormatInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << fWidth << kVersion << static_cast<BYTE>(fEditMask ? 0 : 1)
           << static_cast<WORD>(fEditMask ? fEditMask->GetType() : 0)
           << (fEditMask ? fEditMask->InternalEditMask() : CString());
        // These texts are written just for a format with a mask, matching LoadMask, which returns
        // before reading them when the flag is 1.
        if (fEditMask) {
            CString nullText, literal, replacement;
            int flag = 0;
            fEditMask->GetMaskReplacementTextInfo(nullText, flag, literal, replacement);
            ar << nullText << literal << replacement;
        }
        ar << fHeadingText << static_cast<WORD>(fHeadingAlignment) << static_cast<WORD>(fDataAlignment);
        StoreLOGFONT(ar, fHeadingFont);
        ar << static_cast<DWORD>(fHeadingColor);
        StoreLOGFONT(ar, fDataFont);
        ar << static_cast<DWORD>(fDataColor) << static_cast<WORD>(fGeneratedHeading);
        return;
    }
    BYTE version = 0;
    ar >> fWidth >> version;
    if (version > kVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    LoadMask(ar, version);
    WORD heading = 0, data = 0, generated = 0;
    DWORD headingColor = 0, dataColor = 0;
    ar >> fHeadingText >> heading >> data;
    LoadLOGFONT(ar, fHeadingFont, version < 3);
    ar >> headingColor;
    LoadLOGFONT(ar, fDataFont, version < 3);
    ar >> dataColor >> generated;
    // The alignments were stored as a WORD; going back through short restores a negative value.
    fHeadingAlignment = static_cast<Alignment>(static_cast<short>(heading));
    fDataAlignment = static_cast<Alignment>(static_cast<short>(data));
    fHeadingColor = headingColor;
    fDataColor = dataColor;
    fGeneratedHeading = static_cast<short>(generated);
}
