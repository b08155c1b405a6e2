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

namespace {
QString UserStateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.startsWith('/'))
        state = QDir::homePath() + "/.local/state";
    return state + "/kestrova/";
}
}  // namespace

QString DefaultLogFile(const QString& dataSourceName) { return UserStateFolder() + DefaultLogName(dataSourceName); }

QString DriverLogPath(const QString& logFileValue)
{
    if (logFileValue.isEmpty())
        return UserStateFolder() + "KVODBC.LOG";
    return logFileValue.contains('/') ? logFileValue : UserStateFolder() + logFileValue;
}

bool IsPositiveNumber(const QString& value)
{
    bool number = false;
    const long long parsed = value.trimmed().toLongLong(&number);
    return number && parsed > 0;
}

}  // namespace OptionRules
