// SQLNativeSql's translation: a front end in native-SQL mode.
#include "sqlnative.h"

#include "sqlmessages.h"
#include "sqlpsr.h"

NativeSqlResult nativeSql(const char* text, int length, const NativeSqlSettings& settings)
{
    NativeSqlResult result;
    SqlPsr front(2);
    front.setYearWindow(settings.yearWindow, settings.pivot);
    front.setZeroDateConversion(settings.zeroDateMode);
    front.setHostLevel402(settings.hostLevel402);
    if (front.setBuffer(text, length) != 0) {
        result.errorText = front.getErrorText();
        return result;
    }
    // A null buffer only measures. This call already turns the qualifiers' slashes into periods,
    // one character for one, so the second call yields the same length.
    int needed = front.getNativeSql(nullptr, 0);
    if (needed > kMaxNativeSql) {
        result.errorText = sqlmsg::text(sqlmsg::StatementTooLong, kMaxNativeSql);
        return result;
    }
    // The extra byte is for the NUL: getBuffSQL copies a statement only while its end stays below
    // the size. The last resize drops it again.
    result.text.resize(size_t(needed) + 1);
    front.getNativeSql(result.text.data(), needed + 1);
    result.text.resize(size_t(needed));
    result.ok = true;
    return result;
}
