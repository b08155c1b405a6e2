/*
 * Finds the log file of each data source that uses this driver and answers questions about such
 * files. The Driver Manager supplies the sources, the ini files supply the log names, and
 * YLogPathFor turns a name into a path. The file checks open the file itself, so their answer
 * reflects what this process can really do with it.
 */
#include "logfiles.h"

#include "kvo_texts.h"
#include "kvodbctcsheets.h"
#include "sheetprofile.h"
#include "userfolders.h"

#include <QFile>

#include <sql.h>
#include <sqlext.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kDriverPrefix = "Kestrova ODBC";
}

QString DataSourceLogFile(const QString& dataSourceName)
{
    const char* key = KvoTextById(kvotext::LogFileKey);
    // The key list is checked because Read alone might not tell a missing key from an empty one. A
    // missing key means the default name, while an empty value is passed on as it is.
    const bool given = SheetProfile::Keys(dataSourceName, SheetProfile::kOdbcIni).contains(key, Qt::CaseInsensitive);
    const QString value = given ? SheetProfile::Read(dataSourceName, key, SheetProfile::kOdbcIni)
                                : QString::fromUtf8(KvoTextById(kvotext::DefaultLogFile));
    return QString::fromStdString(YLogPathFor(value.toUtf8().constData()));
}

std::vector<DriverLogFile> DriverLogFiles()
{
    std::vector<DriverLogFile> files;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return files;
    // The ODBC version must be set before the environment is used; without it SQLDataSources fails
    // with a sequence error.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // SQL_MAX_DSN_LENGTH is 32, so this holds 32 characters of up to four UTF-8 bytes each and the
    // terminator, 129 bytes in all.
    SQLCHAR name[SQL_MAX_DSN_LENGTH * 4 + 1];
    SQLCHAR driver[1024];
    SQLSMALLINT nameLength = 0, driverLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, driver, sizeof driver,
                                        &driverLength))) {
        // This must come before the skip below: a skipped source would otherwise leave the
        // direction at first and fetch the same source forever.
        direction = SQL_FETCH_NEXT;
        const QString source = QString::fromUtf8(reinterpret_cast<const char*>(name));
        if (!QString::fromUtf8(reinterpret_cast<const char*>(driver)).startsWith(kDriverPrefix, Qt::CaseInsensitive))
            continue;
        files.push_back({source, DataSourceLogFile(source)});
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return files;
}

QString TraceFile() { return SheetProfile::Read("ODBC", "TraceFile", SheetProfile::kOdbcInstIni); }

qint64 FileSize(const QString& path)
{
    QFile file(path);
    // Opening the file first makes an unreadable file count as 0, even if its size could be looked
    // up.
    return file.open(QIODevice::ReadOnly) ? file.size() : 0;
}

bool IsRemovableLogFile(const QString& path)
{
    // Opening for writing proves write access, and without a create or truncate flag it changes
    // nothing. O_NOFOLLOW makes a link as the last path component fail, and O_NONBLOCK keeps a
    // pipe with no reader from hanging the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // The checks use the open descriptor, so they describe the very file that was opened even if
    // the path is changed meanwhile.
    const bool ours = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid();
    ::close(fd);
    return ours;
}
