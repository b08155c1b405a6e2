/*
 * Classifies stored option text without keeping state; blanks around a count are ignored, but
 * around a switch value they leave it clear.
 */
#include "optionrules.h"

namespace OptionRules {

bool IsTicked(const QString& value)
{
    const QString upper = value.toUpper();
    return upper == "ON" || upper == "YES" || upper == "1";
}

bool IsPositiveNumber(const QString& value)
{
    bool number = false;
    const long long parsed = value.trimmed().toLongLong(&number);
    return number && parsed > 0;
}

}  // namespace OptionRules
