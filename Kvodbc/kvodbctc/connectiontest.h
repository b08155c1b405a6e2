// The two-step connection test: a prompting connection whose completed
// connection text then makes a second connection without prompting, and
// what the data source reports on it, written line by line to the window.
#pragma once

#include <QString>

#include <sql.h>

namespace tc {

// What the test needs of the window that runs it.
class TestWindow {
public:
    virtual ~TestWindow() = default;
    virtual void AppendLine(const QString& line) = 0;
    // The parent the driver's dialogs are shown over.
    virtual void* ParentHandle() = 0;
    // Between the first disconnect and the end of the second connection:
    // the window watches whether anything dispatches its messages.
    virtual void BeginDispatchCheck() = 0;
    virtual void EndDispatchCheck() = 0;
};

class ConnectionTest {
public:
    ConnectionTest(SQLHENV env, TestWindow& window) : m_env(env), m_window(window) {}
    ~ConnectionTest();
    ConnectionTest(const ConnectionTest&) = delete;
    ConnectionTest& operator=(const ConnectionTest&) = delete;

    // Runs the test on source; an empty application connects as the default.
    void Run(const QString& source, const QString& application);

private:
    bool FirstConnection();
    bool SecondConnection();
    bool Connect(const QString& text, SQLUSMALLINT completion);
    void ShowFailure(SQLRETURN rc);
    void ReportSuccess();
    void ReportDatabase();
    void ReportCollectionAndVersion();
    void ReportCollection(SQLHSTMT statement);
    void ReportDriverVersion();
    void ReportHostVersions();
    void ReportHostVersion(SQLHSTMT statement);
    void ShowDiagnostics();
    void Disconnect();

    SQLHENV m_env;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    TestWindow& m_window;
    QString m_source;
    QString m_connectText;
};

// Each message of the Driver Manager's next diagnostic records of env and
// dbc, until there is none.
void AppendDiagnostics(SQLHENV env, SQLHDBC dbc, TestWindow& window);

} // namespace tc
