#include "EssDecimalSymbol.h"

#include <QLocale>

namespace EssDecimalSymbol {

CString Get()
{
    // A separator longer than the client's buffer counts as none.
    const QByteArray symbol = QLocale().decimalPoint().toUtf8();
    return symbol.isEmpty() || symbol.size() > 20 ? CString(".") : CString(symbol.constData());
}

} // namespace EssDecimalSymbol
