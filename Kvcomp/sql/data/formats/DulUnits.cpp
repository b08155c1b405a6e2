/*
 * Converts font sizes, widths and lengths between devices and units, and edits short strings. Font
 * scaling goes through one rounding helper, while character counting first turns the LOGFONT into
 * a QFont to measure it. No state is kept between calls; results go into the caller's objects, so
 * scaling the same LOGFONT twice compounds.
 */
#include "DulUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// a x b / c, rounded half away from zero.
long MultiplyDivide(long a, long b, long c)
{
    // A source resolution of zero leaves the size unscaled instead of dividing by zero.
    if (c == 0)
        return a;
    // The sign survives: height -10 from 96 to 120 dpi is -12.5 and becomes -13.
    return std::lround(static_cast<double>(a) * b / c);
}

QFont FontOf(const LOGFONT& description)
{
    // strnlen stops at the array's end, since a face name may fill it without a terminator.
    QFont font(QString::fromUtf8(description.lfFaceName,
                                 static_cast<int>(strnlen(description.lfFaceName, sizeof description.lfFaceName))));
    // Height may be negative in a LOGFONT, but a pixel size must be positive; zero keeps Qt's
    // default size.
    if (description.lfHeight != 0)
        font.setPixelSize(std::abs(static_cast<int>(description.lfHeight)));
    if (description.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(description.lfWeight), 1, 1000)));
    font.setItalic(description.lfItalic != 0);
    return font;
}

} // namespace

void ScaleLogFont(LOGFONT* font, const QPaintDevice& from, const QPaintDevice& to)
{
    font->lfHeight = MultiplyDivide(font->lfHeight, to.logicalDpiY(), from.logicalDpiY());
    font->lfWidth = MultiplyDivide(font->lfWidth, to.logicalDpiX(), from.logicalDpiX());
}

void GetScaling(const QPaintDevice& a, const QPaintDevice& b, int& x, int& y)
{
    // Integer division drops the fraction: 96 to 600 dpi gives 6, not 6.25.
    x = a.logicalDpiX() != 0 ? b.logicalDpiX() / a.logicalDpiX() : 0;
    y = a.logicalDpiY() != 0 ? b.logicalDpiY() / a.logicalDpiY() : 0;
}

int LogicalToChars(int width, const QPaintDevice* device, const LOGFONT& font)
{
    const QFontMetrics metrics =
        device != nullptr ? QFontMetrics(FontOf(font), device) : QFontMetrics(FontOf(font));
    const int average = metrics.averageCharWidth();
    return average > 0 ? width / average : 0;
}

double InchesToMillimeters(double inches)
{
    return inches * 25.4;
}

double MillimetersToInches(double millimeters)
{
    return millimeters * 0.03937007874015748;
}

int ReplaceString(CString& s, const char* find, const char* with)
{
    const int at = s.Find(find);
    if (at < 0 || find == nullptr || *find == '\0')
        return 0;
    s = s.Left(at) + with + s.Mid(at + static_cast<int>(std::strlen(find)));
    return 1;
}

void AddEscapes(CString& text)
{
    text = "{ fn " + text + " }";
}

void GetPathAndFilename(const char* full, CString& path, CString& file)
{
    const CString whole(full != nullptr ? full : "");
    const int slash = whole.ReverseFind('/');
    path = slash >= 0 ? whole.Left(slash + 1) : CString();
    // Without a slash ReverseFind gives -1, so Mid(0) takes the whole text.
    file = whole.Mid(slash + 1);
}
