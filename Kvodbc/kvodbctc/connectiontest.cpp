/*
 * Tests a data source by connecting to it twice and writing what happens to a window. The first
 * connection lets the driver prompt for missing values and hands back a completed connection text;
 * the second must succeed with that text alone, without a prompt. The database, collection and
 * version reports then run over the second connection. The connection handle and text are shared
 * by these steps, so their order matters, and Run finishes by releasing the handle.
 */
#include "connectiontest.h"

#include "connecttext.h"
#include "tctexts.h"

#include <sqlext.h>

#include <vector>

namespace tc {

namespace {

// A completed connection text with every key the driver gave back; larger
// than any the driver builds, so that the second step never gets a cut one.
constexpr SQLSMALLINT kConnectTextBuffer = 4096;

QString Text(unsigned id)
{
    return QString::fromUtf8(TcTextById(id));
}

QString Code(SQLRETURN rc)
{
    return QString::number(static_cast<int>(rc));
}

// Owns one ODBC statement handle and drops it at the end of the scope, while the connection is
// still open. Copying is disabled because two owners would free it twice. A failed allocation
// leaves a null handle, which users of the class test first.
class Statement {
public:
    explicit Statement(SQLHDBC dbc)
    {
        if (!SQL_SUCCEEDED(SQLAllocStmt(dbc, &m_handle)))
            m_handle = SQL_NULL_HSTMT;
    }
    ~Statement()
    {
        if (m_handle != SQL_NULL_HSTMT)
            SQLFreeStmt(m_handle, SQL_DROP);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT handle() const { return m_handle; }

    // True only when a first row exists: SQLFetch on an empty result returns a no-data code, which
    // is not a success.
    bool RunAndFetch(const QString& sql) const
    {
        QByteArray text = sql.toLocal8Bit();
        return SQL_SUCCEEDED(SQLExecDirect(m_handle, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS)) &&
               SQL_SUCCEEDED(SQLFetch(m_handle));
    }
    // The size includes the terminator, so 64 leaves room for 63 bytes. A longer value is cut and
    // still counts as read. A database NULL gives a null string and true.
    bool ReadText(SQLUSMALLINT column, SQLLEN size, QString& value) const
    {
        std::vector<char> buffer(static_cast<size_t>(size), '\0');
        SQLLEN length = 0;
        if (!SQL_SUCCEEDED(SQLGetData(m_handle, column, SQL_C_CHAR, buffer.data(), size, &length)))
            return false;
        value = length == SQL_NULL_DATA ? QString() : QString::fromLocal8Bit(buffer.data());
        return true;
    }

private:
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
};

} // namespace

// SQLError removes the record it returns, so repeated calls walk through the queue until it is
// empty, and a later call shows only newer records.
void AppendDiagnostics(SQLHENV env, SQLHDBC dbc, TestWindow& window)
{
    for (;;) {
        SQLCHAR state[6] = "";
        SQLCHAR message[512] = "";
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (SQLError(env, dbc, SQL_NULL_HSTMT, state, &native, message, sizeof message, &length) != SQL_SUCCESS)
            return;
        window.AppendLine(QString::fromLocal8Bit(reinterpret_cast<char*>(message)));
    }
}

ConnectionTest::~ConnectionTest()
{
    Disconnect();
}

void ConnectionTest::Run(const QString& source, const QString& application)
{
    m_source = source;
    m_window.AppendLine(TcFormat(tctext::MsgAttempting, source));
    m_connectText = BuildConnectText(source, application.isEmpty() ? Text(tctext::DefaultApplication) : application);
    // The second connection is tried only if the first succeeded. The Disconnect below runs in
    // both cases, because a failed connect leaves its handle allocated.
    if (FirstConnection() && SecondConnection())
        ReportSuccess();
    Disconnect();
}

bool ConnectionTest::FirstConnection()
{
    // The prompt text goes to this call only; Connect then stores the driver's completed text,
    // which the second connection uses.
    if (!Connect(m_connectText + Text(tctext::CollectionPrompt), SQL_DRIVER_COMPLETE))
        return false;
    const SQLRETURN rc = SQLDisconnect(m_dbc);
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
        ShowDiagnostics();
        return false;
    }
    // Freed and cleared here because the next Connect allocates a new handle into the same field.
    SQLFreeConnect(m_dbc);
    m_dbc = SQL_NULL_HDBC;
    return true;
}

bool ConnectionTest::SecondConnection()
{
    m_window.BeginDispatchCheck();
    const bool connected = Connect(m_connectText, SQL_DRIVER_NOPROMPT);
    // Ends the check on failure; on success it stays active through the reports, and ReportSuccess
    // ends it.
    if (!connected)
        m_window.EndDispatchCheck();
    return connected;
}

// Allocates the handle and connects; the completed text replaces the
// connection text whatever the outcome.
bool ConnectionTest::Connect(const QString& text, SQLUSMALLINT completion)
{
    SQLRETURN rc = SQLAllocConnect(m_env, &m_dbc);
    if (!SQL_SUCCEEDED(rc)) {
        m_dbc = SQL_NULL_HDBC;
        m_window.AppendLine(TcFormat(tctext::ErrAllocConnect, Code(rc)));
        // There is no connection handle to ask, so the reason is read from the environment.
        AppendDiagnostics(m_env, SQL_NULL_HDBC, m_window);
        return false;
    }
    // The login timeout, in seconds, has to be set before the connect call to affect it.
    SQLSetConnectOption(m_dbc, SQL_LOGIN_TIMEOUT, 60);
    QByteArray in = text.toLocal8Bit();
    std::vector<SQLCHAR> out(kConnectTextBuffer, 0);
    SQLSMALLINT outLength = 0;
    rc = SQLDriverConnect(m_dbc, static_cast<SQLHWND>(m_window.ParentHandle()), reinterpret_cast<SQLCHAR*>(in.data()),
                          SQL_NTS, out.data(), kConnectTextBuffer, &outLength, completion);
    // The buffer was zeroed, so if the driver writes nothing the stored text becomes empty.
    m_connectText = QString::fromLocal8Bit(reinterpret_cast<char*>(out.data()));
    if (SQL_SUCCEEDED(rc))
        return true;
    ShowFailure(rc);
    return false;
}

void ConnectionTest::ShowFailure(SQLRETURN rc)
{
    m_window.AppendLine(TcFormat(tctext::ErrConnect, Code(rc)));
    ShowDiagnostics();
    m_window.AppendLine(TcFormat(tctext::MsgConnectText, MaskPasswords(m_connectText)));
}

void ConnectionTest::ReportSuccess()
{
    m_window.AppendLine(TcFormat(tctext::MsgConnected, m_source));
    for (const QString& line : WrapConnectText(TcFormat(tctext::MsgConnectText, MaskPasswords(m_connectText))))
        m_window.AppendLine(line);
    ReportDatabase();
    ReportCollectionAndVersion();
    ReportHostVersions();
    m_window.AppendLine(Text(tctext::MsgComplete));
    m_window.EndDispatchCheck();
}

void ConnectionTest::ReportDatabase()
{
    char name[20] = "";
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(m_dbc, SQL_DATABASE_NAME, name, sizeof name, &length);
    // Called before the result is tested, so that warnings from a successful call are shown as
    // well.
    ShowDiagnostics();
    if (SQL_SUCCEEDED(rc))
        m_window.AppendLine(TcFormat(tctext::MsgDatabase, QString::fromLocal8Bit(name)));
}

void ConnectionTest::ReportCollectionAndVersion()
{
    Statement statement(m_dbc);
    // Without a statement the driver version below is skipped too, although it needs only the
    // connection.
    if (statement.handle() == SQL_NULL_HSTMT)
        return;
    ReportCollection(statement.handle());
    ReportDriverVersion();
}

void ConnectionTest::ReportCollection(SQLHSTMT handle)
{
    QByteArray sql = Text(tctext::SelectCurlib).toLocal8Bit();
    SQLRETURN rc = SQLExecDirect(handle, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    ShowDiagnostics();
    if (!SQL_SUCCEEDED(rc) || !SQL_SUCCEEDED(SQLFetch(handle)))
        return ShowDiagnostics();
    char value[20] = "";
    SQLLEN length = 0;
    rc = SQLGetData(handle, 1, SQL_C_CHAR, value, sizeof value, &length);
    ShowDiagnostics();
    if (!SQL_SUCCEEDED(rc))
        return;
    const QString collection = QString::fromLocal8Bit(value);
    if (IsNoDefaultCollection(collection, Text(tctext::NoCollectionWord)))
        m_window.AppendLine(Text(tctext::ErrNoCollection));
    else
        m_window.AppendLine(TcFormat(tctext::MsgCollection, collection.trimmed()));
}

void ConnectionTest::ReportDriverVersion()
{
    char version[128] = "";
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(m_dbc, SQL_DRIVER_VER, version, sizeof version, &length);
    ShowDiagnostics();
    // A success with information, such as a cut version string, still counts as a version.
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
        m_window.AppendLine(Text(tctext::ErrDriverVersion));
    else
        m_window.AppendLine(TcFormat(tctext::MsgDriverVersion, QString::fromLocal8Bit(version)));
}

void ConnectionTest::ReportHostVersions()
{
    Statement statement(m_dbc);
    if (statement.handle() == SQL_NULL_HSTMT)
        return;
    const bool fetched = statement.RunAndFetch(Text(tctext::SelectAttributes));
    ShowDiagnostics();
    QString system;
    if (fetched && statement.ReadText(5, 64, system))
        m_window.AppendLine(TcFormat(tctext::MsgSystemVersion, system));
    if (fetched)
        ReportHostVersion(statement.handle());
}

void ConnectionTest::ReportHostVersion(SQLHSTMT handle)
{
    SQLLEN count = 0;
    // The count stays 0 if this call fails, so the loop below does not run.
    SQLColAttributes(handle, 1, SQL_COLUMN_COUNT, nullptr, 0, nullptr, &count);
    for (SQLUSMALLINT column = 1; column <= count; ++column) {
        SQLCHAR name[40] = "";
        SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        // The column is found by name and not by position. One that cannot be described is passed
        // over, and the search ends at the first match.
        if (!SQL_SUCCEEDED(SQLDescribeCol(handle, column, name, sizeof name, &nameLength, &type, &size, &scale,
                                          &nullable)) ||
            QString::fromLocal8Bit(reinterpret_cast<char*>(name)) != Text(tctext::HostVersionColumn))
            continue;
        char value[64] = "";
        SQLLEN length = 0;
        if (SQL_SUCCEEDED(SQLGetData(handle, column, SQL_C_CHAR, value, sizeof value, &length)))
            m_window.AppendLine(TcFormat(tctext::MsgHostVersion, QString::fromLocal8Bit(value)));
        return;
    }
}

void ConnectionTest::ShowDiagnostics()
{
    AppendDiagnostics(m_env, m_dbc, m_window);
}

// May be called repeatedly, as Run and then the destructor do: the null handle marks the work as
// done. The handle may never have connected, so the result of SQLDisconnect is not examined.
void ConnectionTest::Disconnect()
{
    if (m_dbc == SQL_NULL_HDBC)
        return;
    SQLDisconnect(m_dbc);
    SQLFreeConnect(m_dbc);
    m_dbc = SQL_NULL_HDBC;
}

} // namespace tc
