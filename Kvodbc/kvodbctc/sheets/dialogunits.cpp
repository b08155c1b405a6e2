/*
 * Measures a font's average character width in whole pixels for the dialog unit conversion.
 */
#include "dialogunits.h"

#include <QFontMetrics>

namespace DialogUnits {

int AverageCharWidth(const QFontMetrics& metrics)
{
    const int letters = metrics.horizontalAdvance(QLatin1String("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The division by 26 gives twice the average; a 390-pixel alphabet gives 15, and (15 + 1) / 2
    // rounds 7.5 up to 8.
    return (letters / 26 + 1) / 2;
}

}  // namespace DialogUnits
