/*
 * Builds, masks, wraps and compares connection texts, and splits the entries of the data-source
 * list, all as plain functions that keep no state between calls. Masking walks the text pair by
 * pair: ValueEnd finds where a value stops, IsPasswordKey judges the key before it, and MaskRange
 * overwrites the value in place.
 */
#include "connecttext.h"

namespace tc {

namespace {

bool IsPasswordKey(QString key)
{
    // Blanks around the key are dropped first, so that " pwd " still matches.
    key = key.trimmed().toUpper();
    return key.endsWith(QLatin1String("PWD")) || key.contains(QLatin1String("PASSWORD"));
}

// The end of a value that starts at from: after its closing brace ("}}" is
// a brace inside) when braced, else at the next semicolon or the end.
qsizetype ValueEnd(const QString& text, qsizetype from)
{
    // A semicolon inside braces belongs to the value. An opening brace that is never closed makes
    // the value run to the end of the text.
    if (from < text.size() && text[from] == QLatin1Char('{')) {
        for (qsizetype i = from + 1; i < text.size(); ++i) {
            if (text[i] != QLatin1Char('}'))
                continue;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}'))
                ++i;
            else
                return i + 1;
        }
        return text.size();
    }
    qsizetype semicolon = text.indexOf(QLatin1Char(';'), from);
    return semicolon < 0 ? text.size() : semicolon;
}

void MaskRange(QString& text, qsizetype from, qsizetype end)
{
    // Fewer than two characters cannot hold a brace pair, and the check also keeps end - 1 from
    // falling before from when the value is empty.
    const bool braced = end - from >= 2 && text[from] == QLatin1Char('{') && text[end - 1] == QLatin1Char('}');
    for (qsizetype i = braced ? from + 1 : from; i < (braced ? end - 1 : end); ++i)
        text[i] = QLatin1Char('*');
}

} // namespace

QString BuildConnectText(const QString& source, const QString& application)
{
    return QLatin1String("dsn=") + source + QLatin1String(";app=") + application + QLatin1String(";");
}

QString MaskPasswords(const QString& connectText)
{
    QString text = connectText;
    qsizetype pairStart = 0;
    // In "dsn=A;PWD={x;y};" the second pair starts at 6 and its value at 10; ValueEnd gives 15,
    // the result is "PWD={***};", and the next pair would start at 16, the end. Masking never
    // changes the length, so end stays valid.
    while (pairStart < text.size()) {
        qsizetype equals = text.indexOf(QLatin1Char('='), pairStart);
        qsizetype semicolon = text.indexOf(QLatin1Char(';'), pairStart);
        if (equals < 0)
            break;
        // A piece without an equals sign is skipped, or its text would be taken as part of the
        // next key.
        if (semicolon >= 0 && semicolon < equals) {
            pairStart = semicolon + 1;
            continue;
        }
        qsizetype end = ValueEnd(text, equals + 1);
        if (IsPasswordKey(text.mid(pairStart, equals - pairStart)))
            MaskRange(text, equals + 1, end);
        pairStart = end + 1;
    }
    return text;
}

QStringList WrapConnectText(const QString& text, int width, int indent)
{
    QStringList lines;
    const QString prefix(indent, QLatin1Char(' '));
    QString line;
    bool lineHasPiece = false;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype semicolon = text.indexOf(QLatin1Char(';'), start);
        qsizetype end = semicolon < 0 ? text.size() : semicolon + 1;
        const QString piece = text.mid(start, end - start);
        // The first piece is taken whatever its length, so no empty line comes before it.
        if (lineHasPiece && line.size() + piece.size() > width) {
            lines.append(line);
            line = prefix;
        }
        line += piece;
        lineHasPiece = true;
        start = end;
    }
    if (lineHasPiece)
        lines.append(line);
    return lines;
}

QString ListEntry(const QString& name, const QString& optimized, const QString& active)
{
    return name + QLatin1Char('\t') + optimized + QLatin1Char('\t') + active;
}

QString SourceOfEntry(const QString& entry)
{
    return entry.section(QLatin1Char('\t'), 0, 0);
}

bool BeginsWith(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool IsPositiveNumber(const QString& value)
{
    bool ok = false;
    // Empty text, other characters or a number too large for long long leave ok false.
    const long long number = value.trimmed().toLongLong(&ok);
    return ok && number > 0;
}

bool IsNoDefaultCollection(const QString& value, const QString& noneWord)
{
    QString trimmed = value;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    return trimmed.compare(noneWord, Qt::CaseInsensitive) == 0;
}

} // namespace tc
