/*
 * Manages one ODBC connection: allocating the handle, connecting, asking the server for session
 * values, and releasing it. Connect() checks the data source name, obtains a handle, lets the
 * driver complete the connect string, and then fills the members from that completed string. Last
 * it hashes data source, user, password and language into an identity. Failures leave their code
 * in m_nRetCode and their messages in m_strErrors, though GetVariable() reports only through its
 * result. The environment handle is borrowed, so the environment must outlive this object.
 */
#include "KvlDatabase.h"

#include "KvlConnectString.h"
#include "KvlOdbcErrors.h"
#include "KvlWaitPump.h"

#include <nettle/sha2.h>
#include <sqlext.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

CString IdentityDigest(const CString& dataSource, const CString& user, const CString& password,
                       const CString& language)
{
    sha256_ctx context;
    sha256_init(&context);
    for (const CString* part : {&dataSource, &user, &password, &language}) {
        // Each part with its terminator, so that parts cannot run into each other.
        sha256_update(&context, static_cast<size_t>(part->GetLength()) + 1,
                      reinterpret_cast<const uint8_t*>(static_cast<const char*>(*part)));
    }
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    CString hex;
    for (uint8_t byte : digest) {
        CString two;
        // Two digits for each byte, so 10 becomes "0A" and the 32 bytes always give 64 characters.
        two.Format("%02X", static_cast<unsigned>(byte));
        hex += two;
    }
    return hex;
}

} // namespace

KvlDatabase::KvlDatabase(const KvlEnvironment& environment) : m_henv(environment.m_henv), m_strConnect("ODBC;")
{
}

KvlDatabase::KvlDatabase(void* environment) : m_henv(static_cast<SQLHENV>(environment)), m_strConnect("ODBC;")
{
}

KvlDatabase::~KvlDatabase()
{
    FreeConnect();
}

void KvlDatabase::SetEnvironment(void* environment)
{
    // Affects only a later AllocConnect(); a connection handle that already exists still belongs
    // to the former environment.
    m_henv = static_cast<SQLHENV>(environment);
}

BOOL KvlDatabase::AllocConnect()
{
    // A handle that is already there is reused, so repeated calls do not leak one.
    if (m_hdbc != SQL_NULL_HDBC)
        return TRUE;
    SQLRETURN result = SQLAllocConnect(m_henv, &m_hdbc);
    if (result != SQL_SUCCESS) {
        m_nRetCode = result;
        // The failed handle is not valid; diagnostics come from the environment.
        if (!SQL_SUCCEEDED(result))
            m_hdbc = SQL_NULL_HDBC;
        GetOdbcErrors();
    }
    return SQL_SUCCEEDED(result);
}

BOOL KvlDatabase::FreeConnect()
{
    if (m_hdbc == SQL_NULL_HDBC)
        return TRUE;
    // ODBC wants the disconnect before the free. Its code is overwritten on the next line, so a
    // handle that never got connected can still be released with success.
    m_nRetCode = SQLDisconnect(m_hdbc);
    m_nRetCode = SQLFreeConnect(m_hdbc);
    // Makes a second call harmless, such as the destructor's after a failed Connect() has already
    // freed the handle.
    m_hdbc = SQL_NULL_HDBC;
    return SQL_SUCCEEDED(m_nRetCode);
}

void KvlDatabase::BuildConnectString(CString& out, const char* dataSource, const char* application,
                                     const char* applicationVersion, const char* user, const char* password,
                                     const char* extra)
{
    KvlBuildConnectString(out, dataSource, application, applicationVersion, user, password, extra);
}

// The Driver Manager answers a longer name with a syntax error of the
// connect string, which says nothing of the name: the refusal says it.
BOOL KvlDatabase::RefuseLongDataSourceName(const char* dataSource)
{
    // The limit itself is still allowed: with SQL_MAX_DSN_LENGTH at 32, a name of 32 characters
    // passes and one of 33 is refused. A null name is left to the driver.
    if (dataSource == nullptr || std::strlen(dataSource) <= SQL_MAX_DSN_LENGTH)
        return FALSE;
    CString text;
    text.Format(KVL_IDS_DSN_TOO_LONG, dataSource, SQL_MAX_DSN_LENGTH);
    m_strErrors.Add("E - State:IM012,Native:0,Origin:\n" + text);
    m_nRetCode = SQL_ERROR;
    return TRUE;
}

BOOL KvlDatabase::Connect(const char* dataSource, const char* application, const char* applicationVersion,
                          const char* user, const char* password, const char* extra)
{
    // The name is checked first, so a refused one allocates no handle.
    if (RefuseLongDataSourceName(dataSource) || !AllocConnect())
        return FALSE;
    m_tConnectTime = time(nullptr);

    CString request;
    BuildConnectString(request, dataSource, application, applicationVersion, user, password, extra);
    // One byte more than the driver is told about, and zero-filled, so the text is terminated
    // whatever the driver writes.
    std::vector<SQLCHAR> completed(513, 0);
    SQLSMALLINT length = 0;
    // SQL_DRIVER_COMPLETE lets the driver prompt for missing values, so the completed string may
    // hold a user or data source that was never passed in. A cancelled prompt returns SQL_NO_DATA
    // and is handled as a failure below.
    SQLRETURN result = SQLDriverConnect(m_hdbc, KvlGetDialogOwnerWindow(),
                                        reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(request))),
                                        SQL_NTS, completed.data(), 512, &length, SQL_DRIVER_COMPLETE);
    m_nRetCode = result;
    // Must come before FreeConnect(), because the diagnostics belong to the connection handle.
    if (result != SQL_SUCCESS)
        GetOdbcErrors();
    if (!SQL_SUCCEEDED(result)) {
        FreeConnect();
        return FALSE;
    }

    const CString full(reinterpret_cast<char*>(completed.data()));
    CString completedPassword;
    // Falls back to the argument when the driver does not echo the password. It is upper-cased as
    // KvlGetConnectAttribute does, so that both ways lead to the same digest.
    if (!KvlGetConnectAttribute(full, "PWD", completedPassword) && password != nullptr) {
        completedPassword = password;
        completedPassword.MakeUpper();
    }
    // The password stays out of every member; only the identity digest carries it.
    m_strConnect = "ODBC;" + KvlRemoveConnectAttribute(full, "PWD");
    KvlGetConnectAttribute(full, "DSN", m_strDataSource);

    // With the own driver the server is asked for the session's values, including the user it
    // really runs under. A query that fails leaves its member empty.
    if (IsKestrovaDataSource()) {
        GetVariable("USERNAME", m_strUser);
        GetVariable("LANGUAGEID", m_strLanguageId);
        GetVariable("CURLIB", m_strCurrentLibrary);
        GetVariable("HOSTLIBRARY", m_strHostLibrary);
    } else if (!KvlGetConnectAttribute(full, "UID", m_strUser) && user != nullptr) {
        // Not every driver echoes the user back; the one we logged on with stands.
        m_strUser = user;
        m_strUser.MakeUpper();
    }
    // Has to come last, since it reads the data source, user and language set above.
    m_strIdentity = IdentityDigest(m_strDataSource, m_strUser, completedPassword, m_strLanguageId);
    return TRUE;
}

BOOL KvlIsKestrovaDriverName(const char* driverName)
{
    static const char kOwnDriver[] = "KVODBC";
    CString head(driverName != nullptr ? driverName : "");
    // Compares only the first 6 characters, without regard to case, so "kvodbc32.dll" matches too;
    // sizeof counts the terminator, hence the - 1. A null name does not match.
    return head.Left(static_cast<int>(sizeof kOwnDriver - 1)).CompareNoCase(kOwnDriver) == 0;
}

BOOL KvlDatabase::IsKestrovaDataSource()
{
    SQLCHAR name[261] = {};
    SQLSMALLINT length = 0;
    // Needs an open connection; if the driver does not answer, it counts as a foreign one.
    if (!SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_DRIVER_NAME, name, 260, &length)))
        return FALSE;
    return KvlIsKestrovaDriverName(reinterpret_cast<char*>(name));
}

BOOL KvlDatabase::GetVariable(const char* name, CString& value)
{
    value.Empty();
    CString sql;
    sql.Format("SELECT @@%s", name != nullptr ? name : "");
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocStmt(m_hdbc, &statement)))
        return FALSE;
    BOOL found = FALSE;
    SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(sql)));
    if (SQL_SUCCEEDED(KvlPollOdbc([&] { return SQLExecDirect(statement, text, SQL_NTS); }))
        && SQL_SUCCEEDED(KvlPollOdbc([&] { return SQLFetch(statement); }))) {
        char buffer[255] = {};
        SQLLEN indicator = 0;
        if (SQL_SUCCEEDED(KvlPollOdbc([&] { return SQLGetData(statement, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator); }))) {
            // A NULL from the server leaves value empty but still returns TRUE; FALSE means that
            // the query itself failed.
            if (indicator != SQL_NULL_DATA)
                value = buffer;
            found = TRUE;
        }
    }
    // Reached on every path once the handle is allocated, so the statement is dropped after a
    // failure too.
    SQLFreeStmt(statement, SQL_DROP);
    return found;
}

BOOL KvlDatabase::NativeSql(const char* sql, CString& native)
{
    // Cleared before sql is read, so sql must not point into native.
    native.Empty();
    std::vector<SQLCHAR> buffer(32740, 0);
    SQLINTEGER length = 0;
    SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql != nullptr ? sql : ""));
    SQLRETURN result = KvlPollOdbc([&] {
        return SQLNativeSql(m_hdbc, text, SQL_NTS, buffer.data(), static_cast<SQLINTEGER>(buffer.size()), &length);
    });
    m_nRetCode = result;
    // SQL_SUCCESS_WITH_INFO also collects its messages, but the translated text is still returned
    // with TRUE.
    if (result != SQL_SUCCESS)
        GetOdbcErrors();
    if (!SQL_SUCCEEDED(result))
        return FALSE;
    native = reinterpret_cast<char*>(buffer.data());
    return TRUE;
}

void KvlDatabase::GetOdbcErrors()
{
    // Passes no statement handle, so only errors of the environment and the connection are
    // gathered here.
    KvlGetOdbcErrors(m_henv, m_hdbc, SQL_NULL_HSTMT, m_strErrors, m_nRetCode);
}
