// Date and time functions of the run-time text on the suite's own driver
// and the host stand-in, which has the YEAR, MONTH and UCASE that SQLite
// lacks: the escapes and date literals written here find their rows there.
#include "LiteralTestSupport.h"
#include "host_process.h"

#include "DulAbstractSyntaxTree.h"

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace {

// The suite's data source is created under this name and People connects by it, so both have to
// use the same constant.
const char kDsn[] = "KVOBJFUNCS";

// The stand-in and the driver's data source live for the whole suite; a
// test is skipped when either is not built.
class HostFunctions : public LiteralTest {
protected:
    static void SetUpTestSuite()
    {
        // The user given here has to be the one that People connects with below.
        s_source = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvsql-object-dm", kDsn, {"--user", "TESTER:SECRET1"});
    }
    static void TearDownTestSuite()
    {
        // The pointer is static and outlives the suite, so it is reset after the delete and never
        // left dangling.
        delete s_source;
        s_source = nullptr;
    }
    void SetUp() override
    {
        LiteralTest::SetUp();
        // A skip in SetUp keeps the test body from running, so no People object tries to connect
        // to a source that is not ready.
        if (!s_source->ready())
            GTEST_SKIP() << "the driver or the stand-in is not built";
    }

    static inline kvtest::HostDataSource* s_source = nullptr;
};

// One raw connection to the stand-in, with a library of people made for the test.
class People {
public:
    // The process id keeps runs in parallel apart, and the remainder limits the name to nine
    // characters: process 1234567 gets OBJF34567.
    People() : fLibrary("OBJF" + std::to_string(getpid() % 100000))
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &fEnv);
        // ODBC wants the version set on the environment before a connection handle is allocated
        // from it, so these three calls cannot change places.
        SQLSetEnvAttr(fEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, fEnv, &fDbc);
        // A constructor cannot use the ASSERT macros, which return from the function; a failed
        // connection is recorded and the code below still runs.
        EXPECT_TRUE(SQL_SUCCEEDED(SQLConnect(fDbc, (SQLCHAR*)kDsn, SQL_NTS, (SQLCHAR*)"TESTER", SQL_NTS,
                                             (SQLCHAR*)"SECRET1", SQL_NTS)))
            << "connect to " << kDsn;
        SQLSetConnectAttr(fDbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_WRITE), 0);
        // The order matters: the library has to exist before its table, and the table before its
        // rows. Running the statements one by one lets a failure name the one that broke.
        for (const std::string& sql :
             {"CREATE LIBRARY " + fLibrary, "CREATE TABLE " + Table() + " (ID INTEGER, NAME VARCHAR(20), BORN DATE)",
              "INSERT INTO " + Table() + " VALUES (1, 'smith', '1999-12-31')",
              "INSERT INTO " + Table() + " VALUES (2, 'Jones', '2024-02-29')",
              "INSERT INTO " + Table() + " VALUES (3, 'O''Brien', '2023-06-01')"})
            Run(sql);
    }
    ~People()
    {
        Run("DROP LIBRARY " + fLibrary);
        // The handles are released from the inside out: disconnect, then the connection, then the
        // environment it was allocated from. The DROP before them still needs the open connection.
        SQLDisconnect(fDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, fDbc);
        SQLFreeHandle(SQL_HANDLE_ENV, fEnv);
    }

    std::string Table() const { return fLibrary + ".PEOPLE"; }

    // Returns the matching ids in ascending order, so they can be compared with a plain list. A
    // statement that does not run adds a test failure and yields an empty list.
    std::vector<long> Ids(const std::string& condition)
    {
        const std::string sql = "SELECT ID FROM " + Table() + " WHERE " + condition + " ORDER BY ID";
        std::vector<long> ids;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, fDbc, &statement);
        if (!SQL_SUCCEEDED(SQLExecDirect(statement, (SQLCHAR*)sql.c_str(), SQL_NTS))) {
            ADD_FAILURE() << "did not run: " << sql << ": " << Diagnostic(statement);
        } else {
            SQLINTEGER id = 0;
            SQLLEN indicator = 0;
            // The column is bound once, and each fetch then overwrites id, which is why the loop
            // copies the value out every time.
            SQLBindCol(statement, 1, SQL_C_LONG, &id, 0, &indicator);
            while (SQL_SUCCEEDED(SQLFetch(statement)))
                ids.push_back(id);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return ids;
    }

private:
    void Run(const std::string& sql)
    {
        // Each statement gets a handle of its own, freed only after the check, because Diagnostic
        // reads the error from that handle.
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, fDbc, &statement);
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(statement, (SQLCHAR*)sql.c_str(), SQL_NTS)))
            << sql << ": " << Diagnostic(statement);
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    }
    static std::string Diagnostic(SQLHSTMT statement)
    {
        // An SQLSTATE has five characters, plus one for the ending null. Both buffers start empty,
        // so the result is a single blank when there is no diagnostic record.
        SQLCHAR state[6] = "", text[512] = "";
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, text, sizeof text, &length);
        return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
    }

    std::string fLibrary;
    SQLHENV fEnv = SQL_NULL_HENV;
    SQLHDBC fDbc = SQL_NULL_HDBC;
};

} // namespace

TEST_F(HostFunctions, EscapedDateFunctionsFindTheirRowsOnTheHost)
{
    People people;
    // In the second case the month 2 finds row 2, born 2024-02-29, and the day 1 finds row 3, born
    // 2023-06-01.
    const struct {
        const char* condition;
        std::vector<long> ids;
    } cases[] = {
        {"YEAR(BORN) = YEAR('12/31/1999')", {1}},
        {"MONTH(BORN) = MONTH('2/29/2024') OR DAYOFMONTH(BORN) = DAYOFMONTH({ d '2023-06-01' })", {2, 3}},
        {"UCASE(NAME) = 'JONES' OR LCASE(NAME) = 'smith'", {1, 2}},
    };
    for (const auto& c : cases) {
        auto object = Parse(c.condition, DulSqlObject::kSearchConditionEntry);
        ASSERT_EQ(1, object->ValidateFunctions(object->GetParse(), object->SqlError(), DulSqlObject::OdbcEscapeLiterals))
            << MessageOf(object->SqlError());
        // Validation has already turned the date arguments into ODBC literals; this second pass
        // wraps the functions around them. The text is taken only after both, so the host gets
        // escapes throughout.
        DulSqlObject::ApplyOdbcFunctionEscapes(object->GetParse());
        const std::string sql = TextOf(*object);
        EXPECT_EQ(c.ids, people.Ids(sql)) << sql;
    }
}
