// The default fonts and colours of new column formats, from the profile's
// Fonts section.
#include "DulFormatInfo.h"

#include "DulProfileInfo.h"

#include <KvProfile.h>

#include <cstring>

namespace {

constexpr unsigned char kShiftJisCharacterSet = 128;

// One font of the section: the keys begin with prefix ("Data" or "Row").
LOGFONT ReadFont(const QString& prefix, int weight, const char* defaultFace)
{
    // Each value falls back to the default given here. The byte-wide fields keep the low eight
    // bits, so a stored 256 becomes 0.
    const QString section = "Fonts";
    LOGFONT font = {};
    font.lfWeight = KvProfile::GetInt(section, prefix + "FontWeight", weight);
    font.lfHeight = KvProfile::GetInt(section, prefix + "FontSize", -13);
    font.lfItalic = static_cast<std::uint8_t>(KvProfile::GetInt(section, prefix + "FontIsItalic", 0));
    font.lfUnderline = static_cast<std::uint8_t>(KvProfile::GetInt(section, prefix + "FontUnderline", 0));
    font.lfStrikeOut = static_cast<std::uint8_t>(KvProfile::GetInt(section, prefix + "FontStrikeOut", 0));
    font.lfPitchAndFamily = static_cast<std::uint8_t>(KvProfile::GetInt(section, prefix + "FontPitchFamily", 0));
    font.lfCharSet = static_cast<std::uint8_t>(KvProfile::GetInt(section, prefix + "CharacterSet", 0));
    QByteArray face = KvProfile::GetString(section, prefix + "FontFace").toUtf8();
    if (face.isEmpty())
        face = defaultFace;
    // At most 31 of the 32 bytes are copied. The zeroed struct supplies the terminator, which
    // strncpy leaves out for a longer face.
    std::strncpy(font.lfFaceName, face.constData(), LF_FACESIZE - 1);
    // Stands after the CharacterSet key is read, so under Japanese settings the stored value is
    // overridden.
    if (DulProfileInfo::JapaneseCalendar())
        font.lfCharSet = kShiftJisCharacterSet;
    return font;
}

} // namespace

void DulFormatInfo::SetDefaultFonts()
{
    // The first call builds the shared profile, whose constructor loads the locale settings, so
    // they are in place before JapaneseCalendar is asked.
    DulGetProfile();
    const char* face = DulProfileInfo::JapaneseCalendar() ? "System" : "";
    fIniDataFont = ReadFont("Data", 400, face);
    fIniRowFont = ReadFont("Row", 700, face);
    fIniDataColor = static_cast<COLORREF>(KvProfile::GetInt("Fonts", "DataFontColor", 0));
    // The heading colour comes from the Row keys, as fIniRowFont does.
    fIniHeadingColor = static_cast<COLORREF>(KvProfile::GetInt("Fonts", "RowFontColor", 0));
}
