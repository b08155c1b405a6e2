// The texts of an HTML document: escaped cells and lines, style blocks and
// the font measures they need.
#include "DulHtmlOutputFile.h"
#include "DulHtmlEscape.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kDefaultPixelsPerInch = 96;
}

// Each source character is replaced once in a single pass, so the & of a new entity is not escaped
// again: a<b & c becomes a&lt;b &amp; c. The text must not be null.
std::string DulHtmlEscape(const char* text, bool attribute)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        default: out += *p;
        }
    }
    return out;
}

// Escaped, and a run of dashes never forms "--", which would end a comment.
std::string DulHtmlCommentLine(const char* text)
{
    std::string out;
    for (char c : DulHtmlEscape(text, false)) {
        // The check looks at the output, not the input, so longer runs are broken up too: "---"
        // becomes "- - -".
        if (c == '-' && !out.empty() && out.back() == '-')
            out += ' ';
        out += c;
    }
    return out;
}

// The face inside a CSS string: quotes, backslashes, markup and control
// characters are left out.
std::string DulCssFontFace(const char* face)
{
    std::string out;
    for (const char* p = face; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // The unsigned copy matters: bytes of UTF-8 sequences are 128 or more and pass the first
        // test, where a signed char would be negative and be dropped.
        if (c >= 32 && c != 127 && !strchr("'\"\\<>;{}", c))
            out += *p;
    }
    return out;
}

std::string DulHtmlOutputFile::CellText(const CString& text)
{
    // Escaping comes first; done afterwards it would turn the tags and entities added below into
    // visible text.
    std::string escaped = DulHtmlEscape(text, false);
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        // Just the pair CR LF makes a break, and a single CR or LF is copied. Near the end compare
        // sees a shorter rest, which does not match.
        if (escaped.compare(i, 2, "\r\n") == 0) {
            out += "<BR>";
            ++i;
        } else if (escaped.compare(i, 2, "  ") == 0) {
            // Browsers fold runs of blanks, so one of each two is made non-breaking while the
            // other still allows a line wrap. Four blanks give two such pairs.
            out += "&nbsp ";
            ++i;
        } else {
            out += escaped[i];
        }
    }
    return out.empty() ? "&nbsp" : out;
}

static const char* AlignmentWord(int alignment)
{
    return alignment == 1 ? "center" : alignment == 2 ? "right" : "left";
}

std::string DulHtmlOutputFile::StyleBlock(const LOGFONT& font, COLORREF colour, int alignment, int pixelsPerInch)
{
    // Pixels to points, rounded by adding a half: a height of -13 at 96 pixels per inch is 9.75
    // points and becomes 10. The sign of lfHeight does not affect the size.
    int points = static_cast<int>(std::abs(font.lfHeight) * 72.0 / pixelsPerInch + 0.5);
    char head[160];
    // A COLORREF keeps red in its lowest byte, so the bytes are taken from low to high to get the
    // red, green, blue order of CSS: 0x0000FF becomes #ff0000.
    snprintf(head, sizeof head, "{text-align: %s; color: #%02x%02x%02x; font-size: %dpt; font-weight: %s;",
             AlignmentWord(alignment), colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, points,
             font.lfWeight >= 700 ? "bold" : "normal");
    std::string block = head;
    // A face name may fill the whole array without a terminator, so its length is bounded by
    // LF_FACESIZE.
    std::string face = DulCssFontFace(std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)).c_str());
    block += face.empty() ? "font-family: sans-serif;" : "font-family: '" + face + "', sans-serif;";
    if (font.lfItalic)
        block += " font-style: italic;";
    // Both decorations go into one declaration, because a second text-decoration would replace the
    // first.
    if (font.lfStrikeOut || font.lfUnderline) {
        block += " text-decoration:";
        if (font.lfStrikeOut)
            block += " line-through";
        if (font.lfUnderline)
            block += " underline";
        block += ";";
    }
    return block + "}";
}

static bool HasScreen()
{
    // The cast fails both without an application object and with a non-GUI one. Fonts and screens
    // may be used only after this test.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen();
}

int DulHtmlOutputFile::ScreenPixelsPerInch()
{
    if (!HasScreen())
        return kDefaultPixelsPerInch;
    return static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
}

// Without a screen the width is estimated: the average character of a
// proportional font is a little under half its height.
double DulHtmlOutputFile::AverageCharWidth(const LOGFONT& font)
{
    int height = std::abs(font.lfHeight) ? std::abs(font.lfHeight) : 16;
    // A width given in the font wins; otherwise a height of 16 gives 16 * 0.45 = 7.2, cut to 7.
    if (!HasScreen())
        return font.lfWidth > 0 ? font.lfWidth : std::floor(height * 0.45);
    QFont qfont(QString::fromUtf8(font.lfFaceName, static_cast<int>(strnlen(font.lfFaceName, LF_FACESIZE))));
    qfont.setPixelSize(height);
    qfont.setBold(font.lfWeight >= 700);
    qfont.setItalic(font.lfItalic != 0);
    return std::floor(QFontMetricsF(qfont).averageCharWidth());
}
