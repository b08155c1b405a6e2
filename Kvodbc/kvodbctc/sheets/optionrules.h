// How the data-source option sheet reads the values it shows: switches,
// the choice groups and the counts. No window is needed here.
#pragma once

#include <QString>
#include <QStringList>

namespace OptionRules {
// "ON", "YES" and "1" in any case tick a switch; anything else leaves it clear.
bool IsTicked(const QString& value);
// True when the text is a decimal number greater than 0.
bool IsPositiveNumber(const QString& value);
}  // namespace OptionRules
