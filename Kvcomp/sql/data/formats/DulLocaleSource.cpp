/*
 * Hands out the current source of regional settings and turns strftime formats into mask pictures.
 * Current returns the source last given to Install, or else one shared reader of the user's own
 * locale. The installed pointer is process-wide and is not freed here, so the source must outlive
 * its time in place.
 */
#include "DulLocaleSource.h"

#include <cstring>

namespace {

DulLocaleSource* g_installed = nullptr;

const char* PictureOf(char conversion)
{
    switch (conversion) {
    case 'a': return "ddd";
    case 'A': return "dddd";
    case 'b':
    case 'h': return "MMM";
    case 'B': return "MMMM";
    case 'd': return "dd";
    case 'e': return "d";
    case 'm': return "MM";
    case 'y': return "yy";
    case 'Y': return "yyyy";
    case 'D': return "MM/dd/yy";
    case 'F': return "yyyy-MM-dd";
    case 'H': return "HH";
    case 'k': return "H";
    case 'I': return "hh";
    case 'l': return "h";
    case 'M': return "mm";
    case 'S': return "ss";
    case 'p': return "tt";
    case 'R': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'r': return "hh:mm:ss tt";
    case 'n': return "\n";
    case 't': return "\t";
    case '%': return "%";
    default: return "";
    }
}

} // namespace

DulLocaleSource* DulLocaleSource::Install(DulLocaleSource* source)
{
    // Hands back the old source, so a caller can restore it with a second Install.
    DulLocaleSource* previous = g_installed;
    g_installed = source;
    return previous;
}

const DulLocaleSource& DulLocaleSource::Current()
{
    static const DulPosixLocaleSource user;
    if (g_installed)
        return *g_installed;
    return user;
}

CString DulPictureFromStrftime(const char* format)
{
    CString picture;
    int length = static_cast<int>(std::strlen(format));
    for (int i = 0; i < length; ++i) {
        if (format[i] != '%') {
            picture += format[i];
            continue;
        }
        // Skips the E or O modifier, so "%Ey" gives "yy" just as "%y" does.
        if (i + 1 < length && (format[i + 1] == 'E' || format[i + 1] == 'O'))
            ++i;
        // A lone % at the end adds nothing.
        if (i + 1 < length)
            picture += PictureOf(format[++i]);
    }
    return picture;
}
