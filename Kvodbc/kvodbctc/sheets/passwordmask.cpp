/*
 * Walks a line from one '=' to the next, looks backwards for the key and forwards for the value,
 * and overwrites the value when the key names a password. Masking keeps the length, so positions
 * found before a replacement still hold after it.
 */
#include "passwordmask.h"

namespace {
bool IsKeyCharacter(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// The word just before the '=' at position equals, blanks between allowed.
QString KeyBefore(const QString& line, qsizetype equals)
{
    qsizetype end = equals;
    while (end > 0 && line[end - 1] == ' ')
        --end;
    qsizetype start = end;
    while (start > 0 && IsKeyCharacter(line[start - 1]))
        --start;
    return line.mid(start, end - start);
}

// Where the value starting at from ends (exclusive).
qsizetype ValueEnd(const QString& line, qsizetype from)
{
    // A semicolon inside braces belongs to the value; without a closing brace everything to the
    // end of the line is taken.
    if (from < line.size() && line[from] == '{') {
        const qsizetype close = line.indexOf('}', from);
        return close < 0 ? line.size() : close + 1;
    }
    const qsizetype semicolon = line.indexOf(';', from);
    return semicolon < 0 ? line.size() : semicolon;
}
}  // namespace

namespace PasswordMask {

bool IsPasswordKey(const QString& key)
{
    const QString lower = key.toLower();
    return lower.endsWith("pwd") || lower.endsWith("password") || lower.endsWith("passwd");
}

QString MaskLine(const QString& line)
{
    QString masked = line;
    for (qsizetype equals = masked.indexOf('='); equals >= 0; equals = masked.indexOf('=', equals + 1)) {
        if (!IsPasswordKey(KeyBefore(masked, equals)))
            continue;
        qsizetype from = equals + 1;
        while (from < masked.size() && masked[from] == ' ')
            ++from;
        const qsizetype end = ValueEnd(masked, from);
        masked.replace(from, end - from, QString(end - from, '*'));
        // The search resumes at end: in "PWD=a=b;UID=x" equals goes from 3 to 6 and the next look
        // starts at the semicolon, 7.
        equals = end - 1;
    }
    return masked;
}

}  // namespace PasswordMask
