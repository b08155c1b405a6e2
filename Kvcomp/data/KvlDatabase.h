#pragma once
// One ODBC connection: the connect string (with the calling application's
// name and version), the driver's completion dialog, and the connection
// variables of the suite's own driver.
#include "KvlEnvironment.h"

#include <ctime>

// The text that says a data source name is longer than ODBC allows (name, most characters).
enum : UINT { KVL_IDS_DSN_TOO_LONG = 0xF117 };

class KvlDatabase
{
public:
    explicit KvlDatabase(const KvlEnvironment& environment);
    explicit KvlDatabase(void* environment);
    ~KvlDatabase();
    KvlDatabase(const KvlDatabase&) = delete;
    KvlDatabase& operator=(const KvlDatabase&) = delete;

    void SetEnvironment(void* environment);
    BOOL AllocConnect();
    // Any argument may be null; extra is appended to the connect string as it is.
    BOOL Connect(const char* dataSource, const char* application, const char* applicationVersion,
                 const char* user, const char* password, const char* extra);
    BOOL FreeConnect();
    // Whether the connection goes through the suite's own driver.
    BOOL IsKestrovaDataSource();
    // A session variable of the suite's driver (SELECT @@name), at most 254 characters.
    BOOL GetVariable(const char* name, CString& value);
    BOOL NativeSql(const char* sql, CString& native);
    void GetOdbcErrors();
    // A data source name longer than ODBC allows: its refusal in the errors, TRUE.
    BOOL RefuseLongDataSourceName(const char* dataSource);

    // Who is connected where, as a digest: cached results of equal
    // identities are shared, and no password is kept in clear.
    const CString& GetConnectionIdentity() const { return m_strIdentity; }

    SQLHENV m_henv;
    SQLHDBC m_hdbc = SQL_NULL_HDBC;
    short m_nRetCode = 0;
    // "ODBC;" and the completed connect string, without the password.
    CString m_strConnect;
    CStringArray m_strErrors;
    CString m_strDataSource;
    CString m_strUser;
    CString m_strLanguageId;
    CString m_strCurrentLibrary;
    CString m_strHostLibrary;
    time_t m_tConnectTime = 0;

private:
    static void BuildConnectString(CString& out, const char* dataSource, const char* application,
                                   const char* applicationVersion, const char* user, const char* password,
                                   const char* extra);

    CString m_strIdentity;
};

// Whether a driver's file name is the suite's driver: its first six letters,
// without regard to case, are "KVODBC".
BOOL KvlIsKestrovaDriverName(const char* driverName);
