/*
 * Wraps the Driver Manager and the installer library for the rest of the program, turning QString
 * arguments into local 8-bit text and results back. Two of the calls loop: one steps through the
 * data sources until a fetch fails, the other repeats its request with growing buffers. No state
 * is kept between calls, and failures come back as empty or false results with no error detail.
 */
#include "odbcsources.h"

#include "tctexts.h"

#include <odbcinst.h>
#include <sqlext.h>

#include <cstring>
#include <vector>

namespace tc {

QVector<DataSourceRow> ListDataSources(SQLHENV env)
{
    QVector<DataSourceRow> rows;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        // Both buffers are new and empty for each source, so nothing from the previous one can
        // show through.
        SQLCHAR name[64] = "";
        SQLCHAR description[64] = "";
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                            sizeof description, &descriptionLength);
        // The end of the list and a real error both stop here, keeping the rows read so far. A
        // name cut to 63 bytes still counts as success, with info.
        if (!SQL_SUCCEEDED(rc))
            break;
        rows.append({QString::fromLocal8Bit(reinterpret_cast<char*>(name)),
                     QString::fromLocal8Bit(reinterpret_cast<char*>(description))});
        direction = SQL_FETCH_NEXT;
    }
    return rows;
}

QString ReadOdbcIni(const QString& section, const QString& key, int maxChars)
{
    // One byte more than maxChars leaves room for the terminator, so maxChars of 10 asks with an
    // 11-byte buffer.
    std::vector<char> value(static_cast<size_t>(maxChars) + 1, '\0');
    SQLGetPrivateProfileString(section.toLocal8Bit().constData(), key.toLocal8Bit().constData(), "", value.data(),
                               static_cast<int>(value.size()), TcTextById(tctext::OdbcIni));
    return QString::fromLocal8Bit(value.data());
}

namespace {
// unixODBC lists every section of odbcinst.ini, also those drivers keep
// their own settings in: a driver's section names its library.
bool NamesDriverLibrary(const char* section)
{
    // Only whether the value is empty matters, so a buffer too short for a library path is enough.
    char library[8] = "";
    return SQLGetPrivateProfileString(section, "Driver", "", library, sizeof library, "ODBCINST.INI") > 0;
}
} // namespace

QStringList InstalledDrivers()
{
    std::vector<char> buffer(320);
    WORD length = 0;
    for (;;) {
        if (!SQLGetInstalledDrivers(buffer.data(), static_cast<WORD>(buffer.size()), &length))
            return {};
        // A list that reaches the last byte but one may have been cut, so it is asked for again.
        // The sizes run 320, 1600, 8000 and 40000; the next, 200000, would not fit the WORD that
        // passes the size, so the list is then taken as it is.
        if (length < buffer.size() - 1 || buffer.size() * 5 > 0xFFFF)
            break;
        buffer.assign(buffer.size() * 5, '\0');
    }
    QStringList drivers;
    // The names lie one after another, each ended by a null, and an empty name ends the list;
    // strlen(p) + 1 steps over a name and its null.
    for (const char* p = buffer.data(); *p != '\0' && p < buffer.data() + buffer.size(); p += strlen(p) + 1)
        if (NamesDriverLibrary(p))
            drivers.append(QString::fromLocal8Bit(p));
    return drivers;
}

bool ConfigDataSource(void* window, int request, const QString& driver, const QStringList& attributes)
{
    // The installer expects null-terminated pairs with one more null after the last: "DSN=A" and
    // "X=1" become DSN=A\0X=1\0\0. A pair that is itself empty would end the list early.
    QByteArray list;
    for (const QString& pair : attributes)
        list += pair.toLocal8Bit() + '\0';
    list += '\0';
    return SQLConfigDataSource(static_cast<HWND>(window), static_cast<WORD>(request), driver.toLocal8Bit().constData(),
                               list.constData()) != 0;
}

} // namespace tc
