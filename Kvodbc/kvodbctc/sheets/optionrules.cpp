#include "optionrules.h"

#include <QDir>

namespace OptionRules {

bool IsTicked(const QString& value)
{
    const QString upper = value.toUpper();
    return upper == "ON" || upper == "YES" || upper == "1";
}

QString DefaultLogName(const QString& dataSourceName)
{
    const qsizetype blank = dataSourceName.indexOf(' ', 1);
    const QString base = blank > 0 ? dataSourceName.left(blank) : dataSourceName.left(8);
    return base + ".log";
}

QString DefaultLogFile(const QString& dataSourceName)
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.startsWith('/'))
        state = QDir::homePath() + "/.local/state";
    return state + "/kestrova/" + DefaultLogName(dataSourceName);
}

bool IsPositiveNumber(const QString& value)
{
    bool number = false;
    const long long parsed = value.trimmed().toLongLong(&number);
    return number && parsed > 0;
}

}  // namespace OptionRules
