/*
 * Builds the same keyed table on two database servers and runs single-row reads against it through
 * ODBC. The tables are made once, on the first call of Get, and a side that fails keeps its reason
 * instead of stopping the other. A reader first calls PrepareKeyRead, which ties the statement to
 * the caller's Record, and then ReadByKey any number of times with that same Record.
 */
#include "key_reads.h"

#include <sqlext.h>

namespace kvbench {

namespace {
const char* kCreate = "CREATE TABLE K4 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), QTY INTEGER,"
                      " PRICE DECIMAL(11,2))";
}

KeyTables& KeyTables::Get()
{
    // Constructed on the first call only; the language makes threads arriving meanwhile wait.
    static KeyTables tables;
    return tables;
}

KeyTables::KeyTables()
{
    sources_.WriteIni();
    const std::string fill = " SELECT I, 'NAME ' || I, I % 1000, (I % 100000) / 100.0 FROM ";
    Side kv{"KVBENCH", kvtest::BenchSources::kUser, kvtest::BenchSources::kPassword, "BENCHLIB.K4", ""};
    const std::string sqliteFill = std::string(kCreate) + "; WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1"
                                   " FROM N WHERE I < " + std::to_string(kKeyRows) + ") INSERT INTO K4" + fill + "N;";
    std::string error;
    if (!sources_.hostStarted())
        kv.skipped = "the host stand-in did not start";
    else if (!(error = sources_.RunInLibrary(sqliteFill)).empty())
        kv.skipped = "stand-in table not made: " + error;
    sides_["KVODBC"] = kv;
    Side pg{"PGBENCH", "nobody", "", "K4", ""};
    if (!sources_.postgres()->Run(std::string(kCreate) + "; INSERT INTO K4" + fill + "generate_series(1, " +
                                  std::to_string(kKeyRows) + ") I; ANALYZE K4;"))
        pg.skipped = kvtest::PrivatePostgres::kMissing;
    sides_["PostgreSQL"] = pg;
}

bool PrepareKeyRead(const Side& side, kvtest::BenchHandles& h, Record& r, std::string& error)
{
    if (!kvtest::Connect(side.dsn, side.user, side.password, h, error))
        return false;
    const std::string sql = "SELECT ID, NAME, QTY, PRICE FROM " + side.table + " WHERE ID = ?";
    if (!SQL_SUCCEEDED(SQLPrepare(h.stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))) {
        error = "prepare: " + kvtest::LastError(SQL_HANDLE_STMT, h.stmt);
        return false;
    }
    // The driver keeps these addresses, so the Record must stay in place as long as the statement
    // is used.
    SQLBindParameter(h.stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &r.key, 0, &r.lengths[0]);
    SQLBindCol(h.stmt, 1, SQL_C_SLONG, &r.id, 0, &r.lengths[1]);
    SQLBindCol(h.stmt, 2, SQL_C_CHAR, r.name, sizeof r.name, &r.lengths[2]);
    SQLBindCol(h.stmt, 3, SQL_C_SLONG, &r.qty, 0, &r.lengths[3]);
    SQLBindCol(h.stmt, 4, SQL_C_CHAR, r.price, sizeof r.price, &r.lengths[4]);
    return true;
}

bool ReadByKey(kvtest::BenchHandles& h, Record& r, int key, std::string& error)
{
    // The bound key is read during SQLExecute, so it must be set before it.
    r.key = key;
    if (!SQL_SUCCEEDED(SQLExecute(h.stmt))) {
        error = "execute: " + kvtest::LastError(SQL_HANDLE_STMT, h.stmt);
        return false;
    }
    SQLRETURN rc = SQLFetch(h.stmt);
    // Comparing the ID also catches a row that is not the one asked for.
    if (!SQL_SUCCEEDED(rc) || r.id != key) {
        error = "fetch of key " + std::to_string(key) + ": " + kvtest::LastError(SQL_HANDLE_STMT, h.stmt);
        return false;
    }
    // Closes the cursor but keeps the prepared statement and its bindings; with the cursor still
    // open, the next SQLExecute would fail.
    SQLFreeStmt(h.stmt, SQL_CLOSE);
    return true;
}

} // namespace kvbench
