// KvlSerializeSelect: fonts, edit masks and labels of the layout objects,
// shared within a serialiser, and the conversion of widths and heights to
// twips.
#include "KvlSerializeSelect.h"

#include <DulEditMaskManager.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cstring>

namespace {

// A twip is a twentieth of a point, and with 72 points to the inch that makes 1440.
const int kTwipsPerInch = 1440;
// The width of a character column: the font's average width and a half.
const double kCharacterFactor = 1.5;

// The face name as its stored form holds it: 31 bytes, never ending inside a
// UTF-8 character.
void CopyFaceName(const CString& name, LOGFONT& font)
{
    // LF_FACESIZE counts the terminating null, so at most 31 bytes of the name fit: a name of 40
    // bytes starts at length 31, one of 10 bytes at 10.
    int length = std::min(name.GetLength(), LF_FACESIZE - 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<const char*>(name));
    // bytes[length] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut
    // lies inside a character, so the length steps back. With a two-byte character at bytes 30 and
    // 31, length 31 becomes 30 and the whole character is dropped. A name that fits is not
    // shortened.
    while (length > 0 && length < name.GetLength() && (bytes[length] & 0xC0) == 0x80)
        --length;
    // Clearing the whole array supplies the terminating null, because the copy below writes none.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, bytes, static_cast<size_t>(length));
}

} // namespace

// Writes a font once and refers to it from each place that uses it. The object goes under
// container on first use, its id is kept in m_fonts, and collection receives only a reference by
// that id. Fonts that are equal in all stored values share one object.
void KvlSerializeSelect::AddFont(IDOMElement* container, IDOMElement* collection, const LOGFONT& font,
                                 unsigned long colour, DulFormatInfo::Alignment alignment)
{
    CString key;
    // The key holds every value that is stored below. If one were left out, two fonts differing
    // only in that value would share an object and the second would come back with the first one's
    // setting. Fifteen numbers follow the name, so spaces within a face name cannot be confused
    // with the separators. Italic is reduced to 0 or 1 here as in the stored property.
    key.Format("%s %d %lu %d %d %d %d %d %d %u %u %u %u %u %u %u", font.lfFaceName, font.lfItalic ? 1 : 0, colour,
               static_cast<int>(alignment), font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation,
               font.lfWeight, font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
               font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily);
    auto known = m_fonts.find(std::string(key));
    if (known == m_fonts.end()) {
        IDOMElement* object = nullptr;
        CreateObject(container, object, kFont);
        SetName(object, font.lfFaceName);
        SetProperty(object, kStyle, font.lfItalic ? 1 : 0);
        SetProperty(object, kColor, colour);
        SetProperty(object, kAlignment, static_cast<int>(alignment));
        const std::pair<const char*, long> numbers[] = {{kHeight, font.lfHeight}, {kWidth, font.lfWidth},
            {kEscapment, font.lfEscapement}, {kOrientation, font.lfOrientation}, {kWeight, font.lfWeight}};
        for (const auto& [name, value] : numbers)
            SetProperty(object, name, value);
        const std::pair<const char*, int> bytes[] = {{kUnderline, font.lfUnderline}, {kStrikeout, font.lfStrikeOut},
            {kCharSet, font.lfCharSet}, {kOutPrecision, font.lfOutPrecision}, {kClipPrecision, font.lfClipPrecision},
            {kQuality, font.lfQuality}, {kPitchAndFamily, font.lfPitchAndFamily}};
        for (const auto& [name, value] : bytes)
            SetProperty(object, name, value);
        // The map keeps the id rather than the element, since a reference needs no more. emplace
        // returns the new entry, so known is valid below on both paths.
        known = m_fonts.emplace(std::string(key), GetLongID(object)).first;
    }
    IDOMElement* reference = nullptr;
    CreateObjectReference(collection, reference, kFont, known->second);
}

// The counterpart of AddFont, reading the font object itself, so the caller resolves the reference
// first. A missing number is read as 0.
void KvlSerializeSelect::RestoreFont(IDOMElement* element, LOGFONT& font, unsigned long& colour,
                                     DulFormatInfo::Alignment& alignment)
{
    CopyFaceName(GetStringProperty(element, kName), font);
    font.lfItalic = static_cast<BYTE>(GetIntegerProperty(element, kStyle, 0));
    colour = GetULongProperty(element, kColor, 0);
    // A stored value outside Left to Right falls back to Left, so the cast yields no alignment
    // beyond the known range.
    const int stored = GetIntegerProperty(element, kAlignment, 0);
    alignment = stored >= DulFormatInfo::Left && stored <= DulFormatInfo::Right
                    ? static_cast<DulFormatInfo::Alignment>(stored) : DulFormatInfo::Left;
    // The sign is kept: in a LOGFONT a negative height means character height and a positive one
    // cell height. MeasureDisplay takes the absolute value.
    font.lfHeight = GetLongProperty(element, kHeight, 0);
    font.lfWidth = GetLongProperty(element, kWidth, 0);
    font.lfEscapement = GetLongProperty(element, kEscapment, 0);
    font.lfOrientation = GetLongProperty(element, kOrientation, 0);
    font.lfWeight = GetLongProperty(element, kWeight, 0);
    font.lfUnderline = static_cast<BYTE>(GetIntegerProperty(element, kUnderline, 0));
    font.lfStrikeOut = static_cast<BYTE>(GetIntegerProperty(element, kStrikeout, 0));
    font.lfCharSet = static_cast<BYTE>(GetIntegerProperty(element, kCharSet, 0));
    font.lfOutPrecision = static_cast<BYTE>(GetIntegerProperty(element, kOutPrecision, 0));
    font.lfClipPrecision = static_cast<BYTE>(GetIntegerProperty(element, kClipPrecision, 0));
    font.lfQuality = static_cast<BYTE>(GetIntegerProperty(element, kQuality, 0));
    font.lfPitchAndFamily = static_cast<BYTE>(GetIntegerProperty(element, kPitchAndFamily, 0));
}

// Works as AddFont does, with m_editMasks as the list: the first use writes the object, and each
// use adds a reference to collection.
void KvlSerializeSelect::AddEditMask(IDOMElement* container, IDOMElement* collection, DulEditMask* mask)
{
    CString nullText, literal, replacement, key;
    int literalFlag = 0;
    mask->GetMaskReplacementTextInfo(nullText, literalFlag, literal, replacement);
    // The mask type leads the key, so the same mask string under two types gives two objects. The
    // null, search and replacement texts take part because they are stored with the mask.
    key.Format("%d %s %s %s %s", static_cast<int>(mask->GetType()), static_cast<const char*>(mask->InternalEditMask()),
               static_cast<const char*>(nullText), static_cast<const char*>(literal),
               static_cast<const char*>(replacement));
    auto known = m_editMasks.find(std::string(key));
    if (known == m_editMasks.end()) {
        IDOMElement* object = nullptr;
        CreateObject(container, object, kEditMask);
        SetProperty(object, kType, static_cast<int>(mask->GetType()));
        SetProperty(object, kMaskString, mask->InternalEditMask());
        SetProperty(object, kNullReplace, nullText);
        SetProperty(object, kSearch, literal);
        SetProperty(object, kReplace, replacement);
        known = m_editMasks.emplace(std::string(key), GetLongID(object)).first;
    }
    IDOMElement* reference = nullptr;
    CreateObjectReference(collection, reference, kEditMask, known->second);
}

// Gives a null mask when the stored type lies outside General to TimeStamp; the manager is not
// asked in that case. RestoreFormats hands the result on to the format, null included.
void KvlSerializeSelect::RestoreEditMask(IDOMElement* element, DulEditMask*& mask, DulEditMaskManager& manager)
{
    const int type = GetIntegerProperty(element, kType, 0);
    const bool known = type >= DulEditMask::General && type <= DulEditMask::TimeStamp;
    // The texts go in with the lookup: a listed mask is shared by other
    // columns, which a restored item must not change.
    mask = known ? manager.AllocateInternalMask(GetStringProperty(element, kMaskString),
                                                 static_cast<DulEditMask::Type>(type),
                                                 GetStringProperty(element, kNullReplace),
                                                 GetStringProperty(element, kSearch), GetStringProperty(element, kReplace))
                 : nullptr;
}

// The label element is created under parent, but its font goes to m_objectContainer, so labels
// share font objects with whatever else is written there. Alignment is part of the font key: two
// labels alike except for alignment refer to two font objects.
void KvlSerializeSelect::AddLabel(IDOMElement* parent, IDOMElement*& label, const char* caption,
                                  const LOGFONT& font, unsigned long colour, DulFormatInfo::Alignment alignment)
{
    CreateObject(parent, label, kLabel);
    SetProperty(label, kCaption, caption);
    IDOMElement* fonts = nullptr;
    CreateCollection(label, fonts, kFonts);
    AddFont(m_objectContainer, fonts, font, colour, alignment);
}

// Measures the primary screen and the average character width of the font, for the conversions
// below. Without a QGuiApplication or a screen, the defaults of KvlDisplayMetrics are returned,
// because Qt can give font metrics only when a GUI application exists.
KvlDisplayMetrics KvlSerializeSelect::MeasureDisplay(const LOGFONT& font)
{
    KvlDisplayMetrics display;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = application != nullptr ? QGuiApplication::primaryScreen() : nullptr;
    if (screen == nullptr)
        return display;
    display.dpiX = static_cast<int>(screen->logicalDotsPerInchX());
    display.dpiY = static_cast<int>(screen->logicalDotsPerInchY());
    QFont qfont(QString::fromUtf8(font.lfFaceName));
    // Qt wants a pixel size above zero, so a height of -13 becomes 13. Height 0 asks for the
    // default size, which an untouched QFont already has.
    if (font.lfHeight != 0)
        qfont.setPixelSize(std::abs(font.lfHeight));
    qfont.setItalic(font.lfItalic != 0);
    const int average = QFontMetrics(qfont).averageCharWidth();
    // A width of 0 keeps the default, since CalculateCharacters divides by this value.
    if (average > 0)
        display.averageCharWidth = average;
    return display;
}

// Characters to pixels to inches to twips. With an average width of 8 and 96 dpi, 10 characters
// are 8 * 10 * 1.5 = 120 pixels, or 1.25 inches, or 1800 twips. The fraction is cut off, not
// rounded.
long KvlSerializeSelect::CalculateWidth(const KvlDisplayMetrics& display, double characters)
{
    return static_cast<long>(display.averageCharWidth * characters * kCharacterFactor / display.dpiX * kTwipsPerInch);
}

// The inverse of CalculateWidth: 1800 twips at 96 dpi are 120 pixels, and 120 / (8 * 1.5) gives 10
// characters. Both directions must use the same display metrics. The cut in CalculateWidth can
// make a width come back slightly smaller: with an average of 7, one character is stored as 157
// twips and returns as about 0.997.
double KvlSerializeSelect::CalculateCharacters(const KvlDisplayMetrics& display, long twips)
{
    return (static_cast<double>(display.dpiX) * twips / kTwipsPerInch) / (display.averageCharWidth * kCharacterFactor);
}

long KvlSerializeSelect::CalculateHeight(const KvlDisplayMetrics& display, long pixels)
{
    // The division must be done in double: 24 pixels at 96 dpi give 0.25 inch and 360 twips, while
    // whole-number division would give 0.
    return static_cast<long>(static_cast<double>(pixels) / display.dpiY * kTwipsPerInch);
}
