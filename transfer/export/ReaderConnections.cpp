// The reader's connections: the control server with its library, and per
// definition a source server reached through the user's data sources.
#include "KvlDefinitionReader.h"
#include "KvlExportOdbc.h"

#include <odbcinst.h>

#include <cctype>

namespace {

// A host system name: 1 to 10 of A-Z, 0-9, $, #, @, _, not starting with a digit or "_".
bool IsSystemName(const CString& name)
{
    // The length test runs first, so name[0] is not touched for an empty name. "QGPL" and "#LIB1"
    // pass; "1LIB" and "_LIB" fail on their first character.
    const int length = name.GetLength();
    if (length < 1 || length > 10 || std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '_')
        return false;
    // Lower-case letters are refused, so a caller has to raise the name to upper case first. The
    // cast to unsigned char keeps isdigit defined for characters above 127.
    for (int i = 0; i < length; ++i) {
        const char c = name[i];
        if (!(c >= 'A' && c <= 'Z') && !std::isdigit(static_cast<unsigned char>(c)) && c != '$' && c != '#' &&
            c != '@' && c != '_')
            return false;
    }
    return true;
}

// A data source's "System" setting from the user's odbc.ini.
CString SystemOf(const CString& dataSource)
{
    char value[129] = {};
    // The configuration mode decides which odbc.ini is searched and applies beyond this call. It
    // is therefore saved, set to the user's sources for one lookup and put back.
    UWORD mode = ODBC_BOTH_DSN;
    SQLGetConfigMode(&mode);
    SQLSetConfigMode(ODBC_USER_DSN);
    // A source without the setting yields the empty default, which then does not match a named
    // source server.
    SQLGetPrivateProfileString(dataSource, "System", "", value, sizeof value, "ODBC.INI");
    SQLSetConfigMode(mode);
    return CString(value);
}

} // namespace

// Returns true on failure, after logging the driver's message, so callers can write "if
// (failed(...))". Success with information counts as success. The context's error state is left to
// the caller.
bool KvlDefinitionReader::failed(SQLRETURN rc, SQLHSTMT stmt, SQLHDBC dbc)
{
    if (SQL_SUCCEEDED(rc))
        return false;
    m_context.logError(KvlOdbcErrorText(rc, stmt, dbc, m_context.environment()));
    return true;
}

// Opens the control connection and makes sure of the library, which prefix() needs before any
// table is named. Each failure after the environment exists goes through closeControl, so no
// half-open handle remains.
bool KvlDefinitionReader::connectControl()
{
    // A reference into the context: the environment made here is stored there and used again by
    // the next connection.
    void*& env = m_context.environment();
    if (env == nullptr && !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        m_context.setError();
        return false;
    }
    // The ODBC version must be set before a connection handle is allocated from the environment,
    // or that allocation fails.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // The summary run never reads a source catalog, so it gets no source connection handle.
    // Otherwise the handle is allocated once here and connected anew for each definition.
    if (failed(SQLAllocHandle(SQL_HANDLE_DBC, env, &m_control), SQL_NULL_HSTMT, SQL_NULL_HDBC) ||
        (!m_summary && failed(SQLAllocHandle(SQL_HANDLE_DBC, env, &m_source), SQL_NULL_HSTMT, SQL_NULL_HDBC))) {
        m_context.setError();
        closeControl();
        return false;
    }
    const KvlExportSettings& settings = m_context.settings();
    const CString connect = KvlConnectString(settings.controlDataSource, settings.controlUser, settings.controlPassword);
    if (failed(SQLDriverConnect(m_control, nullptr, (SQLCHAR*)(LPCTSTR)connect, SQL_NTS, nullptr, 0, nullptr,
                                SQL_DRIVER_NOPROMPT),
               SQL_NULL_HSTMT, m_control)) {
        m_context.setError();
        closeControl();
        return false;
    }
    // A library given in the settings wins; the server is asked only when there is none.
    if (settings.controlLibrary.IsEmpty())
        readHostLibrary();
    return true;
}

// Only a system name becomes the library; any other answer is named in an
// error entry and the tables are then named without a library.
void KvlDefinitionReader::readHostLibrary()
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    CString library;
    // Each call depends on the one before, so the chain stops at the first failure. The statement
    // is freed below in either case.
    bool read = SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_control, &stmt)) &&
                SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)"SELECT @@HOSTLIBRARY", SQL_NTS)) &&
                SQL_SUCCEEDED(SQLFetch(stmt)) && KvlGetText(stmt, 1, 128, library);
    if (stmt != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    // Trailing blanks or lower case would fail the name test, so "mylib  " is first made "MYLIB".
    // An answer that is missing or blank leaves the library empty without a log entry.
    library.TrimRight();
    library.MakeUpper();
    if (!read || library.IsEmpty())
        return;
    if (!IsSystemName(library)) {
        m_context.logError("The control server's library \"" + library + "\" is no system name.");
        return;
    }
    // Stored in the shared settings, so prefix() finds it and a later connectControl does not ask
    // again.
    m_context.settings().controlLibrary = library;
}

// Gives "MYLIB." for the library MYLIB and an empty text for none, so it can be put straight in
// front of a table name.
CString KvlDefinitionReader::prefix() const
{
    const CString& library = m_context.settings().controlLibrary;
    return library.IsEmpty() ? CString() : library + ".";
}

// Releases everything in the order ODBC asks for: statements, then the connection, then its
// handle. Handles already null are skipped, so it also serves after a partial connect or a second
// call.
void KvlDefinitionReader::closeControl()
{
    closeStatements();
    closeSource();
    for (SQLHDBC* dbc : {&m_control, &m_source}) {
        if (*dbc == SQL_NULL_HDBC)
            continue;
        SQLDisconnect(*dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, *dbc);
        *dbc = SQL_NULL_HDBC;
    }
}

// Tries the preferred data source first, then the user's sources in the order the driver manager
// lists them, and keeps the first one that leads to the definition's source server.
bool KvlDefinitionReader::connectSource()
{
    if (!m_definition.preferredSource.IsEmpty() && trySource(m_definition.preferredSource))
        return true;
    SQLCHAR name[129] = {};
    SQLSMALLINT length = 0;
    // Starting with FIRST_USER limits the whole listing to user data sources; the FETCH_NEXT calls
    // that follow stay within that choice.
    SQLUSMALLINT direction = SQL_FETCH_FIRST_USER;
    while (SQL_SUCCEEDED(SQLDataSources(m_context.environment(), direction, name, sizeof name, &length, nullptr, 0,
                                        nullptr))) {
        direction = SQL_FETCH_NEXT;
        if (name[0] != '\0' && trySource(CString(reinterpret_cast<const char*>(name))))
            return true;
    }
    m_context.logErrorId(kvlMsgNoSource, {m_definition.sourceServer, m_definition.preferredSource});
    closeSource();
    return false;
}

// Compares the source's system, ignoring case, before it connects, so sources of other servers
// cost only a settings lookup.
bool KvlDefinitionReader::trySource(const CString& name)
{
    if (SystemOf(name).CompareNoCase(m_definition.sourceServer) != 0)
        return false;
    const CString connect = KvlConnectString(name, m_definition.sourceUser, m_definition.sourcePassword);
    // A refused connection is not logged, because the search goes on with the next source;
    // connectSource logs one error when none is left.
    if (!SQL_SUCCEEDED(SQLDriverConnect(m_source, nullptr, (SQLCHAR*)(LPCTSTR)connect, SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT)))
        return false;
    if (name.CompareNoCase(m_definition.preferredSource) == 0)
        m_context.logInfoId(kvlMsgSourcePreferred, {m_definition.preferredSource});
    else
        m_context.logInfoId(kvlMsgSourceOther, {name, m_definition.preferredSource});
    // The catalog queries run on this statement. It belongs to the connection just opened and has
    // to be made again after each connect.
    return !failed(SQLAllocHandle(SQL_HANDLE_STMT, m_source, &m_sourceStatement), SQL_NULL_HSTMT, m_source);
}

// Ends one definition's connection but keeps the m_source handle allocated, so that the next
// definition can connect with it. closeControl frees the handle at the end.
void KvlDefinitionReader::closeSource()
{
    if (m_sourceStatement != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_sourceStatement);
    m_sourceStatement = SQL_NULL_HSTMT;
    // In a summary run the handle was never allocated, and there is nothing to disconnect.
    if (m_source == SQL_NULL_HDBC)
        return;
    SQLDisconnect(m_source);
    // Whatever the connection still holds to say is read and dropped.
    SQLCHAR state[6];
    // Records count from 1, and the loop ends when the driver has no further one. The null text
    // buffer means that only the state and native code are fetched.
    SQLINTEGER native;
    SQLSMALLINT length;
    for (SQLSMALLINT i = 1; SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, m_source, i, state, &native, nullptr, 0,
                                                        &length));
         ++i) {
    }
}
