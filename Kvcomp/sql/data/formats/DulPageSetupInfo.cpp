/*
 * Holds the page setup of a printed result and moves it to and from an archive. Storing writes one
 * fixed sequence of fields in the newest layout. Loading goes through Load, which reads the
 * version first and lets it decide the font size and which later fields are present. The object
 * being loaded is replaced only after Load returns, so copying and assignment are part of the load
 * path.
 */
#include "DulPageSetupInfo.h"

#include "DulFormatInfo.h"
#include "KvlOrvel30Mgr.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>

#include <QFont>
#include <QFontDatabase>

#include <cstring>

// This 1 is MFC's class schema. The field layout is versioned apart from it, by kVersion.
IMPLEMENT_SERIAL(DulPageSetupInfo, CObject, 1)

namespace {

const WORD kVersion = 6;

// The description of the system font.
LOGFONT SystemFont()
{
    LOGFONT font = {};
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // pixelSize is -1 for a font set in points, so points are converted at 96 dpi: 10 points give
    // 10 * 96 / 72 = 13, stored as -13. The minus sign marks a character height rather than a cell
    // height.
    font.lfHeight = -(system.pixelSize() > 0 ? system.pixelSize() : system.pointSize() * 96 / 72);
    font.lfWeight = 400;
    // Cut to 31 bytes, so the zeroed last byte of lfFaceName stays as the terminator.
    const QByteArray face = system.family().toUtf8().left(LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, face.constData(), static_cast<size_t>(face.size()));
    return font;
}

void StoreFont(CArchive& ar, const LOGFONT& font)
{
    ar << static_cast<LONG>(font.lfHeight) << static_cast<LONG>(font.lfWidth) << static_cast<LONG>(font.lfEscapement)
       << static_cast<LONG>(font.lfOrientation) << static_cast<LONG>(font.lfWeight);
    // Writes the eight one-byte fields from lfItalic on and the face name as one block, which
    // relies on their lying side by side in LOGFONT. With the five LONGs before it that makes 20 +
    // 8 + 32 = 60 bytes, the form LoadLOGFONT reads when old is zero.
    ar.Write(&font.lfItalic, 8 + LF_FACESIZE);
}

} // namespace

// The footer font copies the header font, which works because fHeaderFont is declared, and so
// initialised, first.
DulPageSetupInfo::DulPageSetupInfo() : fHeader("&F"), fHeaderFont(SystemFont()), fFooter("&P"), fFooterFont(fHeaderFont)
{
}

DulPageSetupInfo::DulPageSetupInfo(const DulPageSetupInfo& other) : CObject()
{
    *this = other;
}

DulPageSetupInfo& DulPageSetupInfo::operator=(const DulPageSetupInfo& other)
{
    if (this == &other)
        return *this;
    // Members are copied by hand. A new one must be added here, or loading would drop it, since
    // Serialize assigns from a loaded copy.
    fHeader = other.fHeader;
    fHeaderFont = other.fHeaderFont;
    fHeaderColor = other.fHeaderColor;
    fHeaderAlignment = other.fHeaderAlignment;
    fFooter = other.fFooter;
    fFooterFont = other.fFooterFont;
    fFooterColor = other.fFooterColor;
    fFooterAlignment = other.fFooterAlignment;
    fLeftMargin = other.fLeftMargin;
    fRightMargin = other.fRightMargin;
    fTopMargin = other.fTopMargin;
    fBottomMargin = other.fBottomMargin;
    fMarginUnits = other.fMarginUnits;
    fVerticalLines = other.fVerticalLines;
    fHorizontalLines = other.fHorizontalLines;
    fPrintRowNumbers = other.fPrintRowNumbers;
    fPrintProperties = other.fPrintProperties;
    return *this;
}

void DulPageSetupInfo::SetHeaderFont(const LOGFONT& font, COLORREF color)
{
    fHeaderFont = font;
    fHeaderColor = color;
}

void DulPageSetupInfo::SetFooterFont(const LOGFONT& font, COLORREF color)
{
    fFooterFont = font;
    fFooterColor = color;
}

void DulPageSetupInfo::SetMargins(double left, double right, double top, double bottom, Units units)
{
    fLeftMargin = left;
    fRightMargin = right;
    fTopMargin = top;
    fBottomMargin = bottom;
    fMarginUnits = units;
}

void DulPageSetupInfo::SetGridLines(int vertical, int horizontal)
{
    fVerticalLines = vertical;
    fHorizontalLines = horizontal;
}

void DulPageSetupInfo::Serialize(CArchive& ar)
{
    if (!ar.IsStoring()) {
        // Read into a copy: a refused archive leaves this object as it was.
        DulPageSetupInfo loaded(*this);
        loaded.Load(ar);
        *this = loaded;
        return;
    }
    // The casts fix the stored widths and the order must match Load. A flag goes out as 16 bits,
    // so -1 comes back as 65535.
    ar << kVersion << fHeader << static_cast<WORD>(fHeaderAlignment);
    StoreFont(ar, fHeaderFont);
    ar << static_cast<DWORD>(fHeaderColor) << fFooter << static_cast<WORD>(fFooterAlignment);
    StoreFont(ar, fFooterFont);
    ar << static_cast<DWORD>(fFooterColor) << fLeftMargin << fRightMargin << fTopMargin << fBottomMargin
       << static_cast<WORD>(fMarginUnits) << static_cast<WORD>(fVerticalLines) << static_cast<WORD>(fHorizontalLines)
       << static_cast<WORD>(fPrintRowNumbers) << static_cast<WORD>(fPrintProperties);
}

void DulPageSetupInfo::Load(CArchive& ar)
{
    // An archive that IsOrvel30 recognises has no version word, so nothing is read for it and
    // version 1 is assumed.
    WORD version = 1;
    if (!IsOrvel30(&ar))
        ar >> version;
    if (version < 1 || version > kVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    // Versions below 4, and 5, hold the older 50-byte font form.
    const int olderFonts = version < 4 || version == 5;
    WORD word = 0;
    DWORD color = 0;
    ar >> fHeader >> word;
    fHeaderAlignment = static_cast<Alignment>(word);
    LoadLOGFONT(ar, fHeaderFont, olderFonts);
    ar >> color;
    fHeaderColor = color;
    ar >> fFooter >> word;
    fFooterAlignment = static_cast<Alignment>(word);
    LoadLOGFONT(ar, fFooterFont, olderFonts);
    ar >> color;
    fFooterColor = color;
    ar >> fLeftMargin >> fRightMargin >> fTopMargin >> fBottomMargin >> word;
    fMarginUnits = static_cast<Units>(word);
    ar >> word;
    fVerticalLines = word;
    if (version >= 2) {
        ar >> word;
        fHorizontalLines = word;
    } else {
        // Version 1 stored one grid flag, which serves both directions.
        fHorizontalLines = fVerticalLines;
    }
    ar >> word;
    fPrintRowNumbers = word;
    if (version >= 5) {
        ar >> word;
        fPrintProperties = word;
    } else {
        // Before version 5 the row number flag also decided whether properties are printed.
        fPrintProperties = fPrintRowNumbers;
    }
}
