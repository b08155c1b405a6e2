/*
 * Converts between text and numbers without letting the process locale decide the decimal point.
 * ReadNumber brings the text to a form with a point, admits only decimal characters and leaves the
 * syntax to strtod_l; ShowNumber swaps the point back, and ReadCount takes plain digits. A refused
 * text leaves the caller's output variable as it was.
 */
#include "EssUserNumbers.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace EssUserNumbers {

namespace {

locale_t CLocale()
{
    // Built on first use and kept for the life of the process.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return c;
}

// Decimal digits, one point, an exponent: no hexadecimal form, no words.
bool DecimalForm(const QByteArray& text)
{
    for (char c : text)
        if (!(c >= '0' && c <= '9') && c != '.' && c != '+' && c != '-' && c != 'e' && c != 'E')
            return false;
    return !text.isEmpty();
}

} // namespace

Typed ReadNumber(const QString& text, const QString& decimalSymbol, double& value)
{
    QString typed = text.trimmed();
    // With "," as the symbol "1,5" becomes "1.5", while "1.234,5" becomes "1.234.5", which
    // strtod_l leaves at the second point, so it is refused.
    if (!decimalSymbol.isEmpty() && decimalSymbol != ".")
        typed.replace(decimalSymbol, ".");
    const QByteArray bytes = typed.toLatin1();
    if (!DecimalForm(bytes))
        return Typed::kNotANumber;
    char* stop = nullptr;
    errno = 0;
    const double read = strtod_l(bytes.constData(), &stop, CLocale());
    if (stop != bytes.constData() + bytes.size())
        return Typed::kNotANumber;
    if (std::isinf(read))
        return read > 0 ? Typed::kPositiveInfinity : Typed::kNegativeInfinity;
    value = read;
    return Typed::kFinite;
}

QString ShowNumber(double value, const QString& decimalSymbol)
{
    QString text = QString::asprintf("%.15g", value);
    const qsizetype point = text.indexOf('.');
    if (point >= 0 && !decimalSymbol.isEmpty())
        text.replace(point, 1, decimalSymbol.left(1));
    return text;
}

bool ReadCount(const QString& text, int& count)
{
    const QString typed = text.trimmed();
    // isDigit also accepts digits of other scripts, so the bound keeps 0 to 9; a sign fails here
    // too.
    for (QChar c : typed)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    bool read = false;
    const int value = typed.toInt(&read, 10);
    if (!read || value <= 0)
        return false;
    count = value;
    return true;
}

} // namespace EssUserNumbers
