// DDL as the host takes it: CREATE TABLE with chosen system names, CCSID,
// FOR BIT DATA and the graphic types; the four kinds of CREATE INDEX and
// their distinct values; DROP INDEX; LOCK TABLE; ALTER COLUMN's four forms
// keeping the rows; and a rollback that undoes what held work changed.
#include "signed_on_client.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kvhost_test;

namespace {

// The first column of a query on a library file, "" when it gives no row.
std::string storedValue(const std::string& file, const std::string& query)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    // The text is tested for null before it is copied, so an SQL NULL gives "" just as a missing
    // row does.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
        sqlite3_column_text(stmt, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The statement goes first, as sqlite3_close refuses to close a connection that still has an
    // unfinalized one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// The member order matters: the host is started on the folder's path and the client signs on to
// the host's port, so each needs the one declared before it.
struct HostDdl : ::testing::Test {
    TempFolder data;
    HostProcess host{data.path()};
    SignedOnClient client{host.port(), "tester"};
    std::string demo() const { return data.path() + "/KVDEMO.db"; }
};

} // namespace

TEST_F(HostDdl, TheEditorsCreateTableAndIndexFormsAreTaken)
{
    // The statements build on one another in this order: the indexes need TGT, and DROP INDEX
    // needs I1 from earlier in the list.
    const char* const statements[] = {
        "CREATE TABLE KVDEMO.TGT(KV_TRANSFER_TIME TIMESTAMP NOT NULL,LONG_NAME FOR LNAME CHAR(10) CCSID 37 NOT NULL"
        " DEFAULT 'X' PRIMARY KEY,B VARCHAR(20) FOR BIT DATA,C GRAPHIC(10) CCSID 13488,D VARGRAPHIC(20),"
        "E DOUBLE PRECISION,F DECIMAL(20),G CHAR(5) FOR BIT DATA,H NUMERIC(5,2) DEFAULT 1.5)",
        "INSERT INTO KVDEMO.TGT (KV_TRANSFER_TIME, LONG_NAME, C, D) VALUES (CURRENT TIMESTAMP, 'A', '007', 'x')",
        "CREATE INDEX KVDEMO.I1 ON KVDEMO.TGT(LONG_NAME ASC)",
        "CREATE UNIQUE INDEX KVDEMO.I2 ON KVDEMO.TGT(C DESC, D)",
        "CREATE UNIQUE WHERE NOT NULL INDEX KVDEMO.I3 ON KVDEMO.TGT(E)",
        "CREATE ENCODED VECTOR INDEX KVDEMO.I4 ON KVDEMO.TGT(F ASC) WITH 1000 DISTINCT VALUES",
        "CREATE INDEX KVDEMO.I5 ON KVDEMO.TGT(H) WITH 10 DISTINCT VALUES",
        "DROP INDEX KVDEMO.I1",
        "LOCK TABLE KVDEMO.TGT IN SHARE MODE",
        "LOCK TABLE KVDEMO.TGT IN EXCLUSIVE MODE",
    };
    for (const char* sql : statements)
        EXPECT_EQ(client.outcome(sql).sqlcode, 0) << sql;
    // The graphic column holds text as written; the default and key are SQLite's own.
    EXPECT_EQ(storedValue(demo(), "SELECT C || '/' || typeof(C) || '/' || H FROM TGT"), "007/text/1.5");
    // LONG_NAME is left out, so it takes its default 'X', which is also the primary key. The first
    // insert stores 'X' and the second collides with it, giving -803. The NULLs in C, D and E
    // don't clash in the unique indexes.
    const std::string defaulted = "INSERT INTO KVDEMO.TGT (KV_TRANSFER_TIME) VALUES (CURRENT TIMESTAMP)";
    EXPECT_EQ(client.outcome(defaulted).sqlcode, 0);
    EXPECT_EQ(client.outcome(defaulted).sqlcode, -803);
    // I1 is gone because the list above dropped it. The index SQLite makes for the primary key has
    // a name starting with sqlite_, so the LIKE leaves it out.
    EXPECT_EQ(storedValue(demo(), "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master"
                                  " WHERE type = 'index' AND name LIKE 'I%' ORDER BY name)"),
              "I2,I3,I4,I5");
    EXPECT_EQ(storedValue(data.path() + "/QSYS.db",
                          "SELECT system_name FROM SYSTEM_NAMES WHERE table_name = 'TGT' AND column_name = 'LONG_NAME'"),
              "LNAME");

    const SqlEntry missing = client.outcome("DROP INDEX KVDEMO.NOSUCH");
    EXPECT_EQ(missing.sqlcode, -204);
    EXPECT_EQ(missing.state, "42704");
    EXPECT_EQ(client.outcome("LOCK TABLE KVDEMO.NOSUCH IN SHARE MODE").sqlcode, -204);
}

TEST_F(HostDdl, ARollbackUndoesWhatHeldWorkCreated)
{
    ASSERT_EQ(client.outcome("CREATE TABLE KVDEMO.KEPT (A INT)").sqlcode, 0);
    // KEPT is created before autocommit goes off, so it lies outside the work that the rollback
    // undoes.
    client.send(10, Body().text("AUTOCOMMIT").u16(0));
    ASSERT_EQ(client.outcome("CREATE TABLE KVDEMO.GONE (A INT)").sqlcode, 0);
    ASSERT_EQ(client.outcome("CREATE INDEX KVDEMO.GONEIX ON KVDEMO.KEPT(A)").sqlcode, 0);
    ASSERT_EQ(client.outcome("DROP TABLE KVDEMO.KEPT").sqlcode, 0);
    // The rollback must undo three things at once: the new table GONE, the new index GONEIX, and
    // the drop of KEPT.
    client.send(8, Body().u16(1));
    EXPECT_EQ(storedValue(demo(), "SELECT group_concat(name) FROM sqlite_master WHERE name IN ('KEPT', 'GONE', 'GONEIX')"),
              "KEPT");
}

TEST_F(HostDdl, AlterColumnKeepsRowsAndIndexesAndRefusesALossyChange)
{
    const char* const setup[] = {
        "CREATE TABLE KVDEMO.A (K INT NOT NULL PRIMARY KEY, C CHAR(5) NOT NULL, D DECIMAL(7,2), B VARCHAR(4) FOR BIT DATA)",
        "CREATE INDEX KVDEMO.AX ON KVDEMO.A(C)",
        "INSERT INTO KVDEMO.A (K, C, D) VALUES (1, 'ab', 12.34)",
    };
    for (const char* sql : setup)
        ASSERT_EQ(client.outcome(sql).sqlcode, 0) << sql;
    // The cases share one table and run in order, with the refusals first. DECIMAL(7,2) to INTEGER
    // would lose the fraction and CHAR(5) to CHAR(2) would cut text, while DECIMAL(9,3) has room
    // for 6 digits before the point instead of 5 and 3 after it instead of 2. The insert of row 2
    // works only once C has lost its NOT NULL, and it picks up D's default 1.5; row 3 comes after
    // that default is dropped.
    const struct {
        const char* sql;
        int32_t sqlcode;
    } cases[] = {
        {"ALTER TABLE KVDEMO.A ALTER COLUMN D SET DATA TYPE INTEGER", -190},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN C SET DATA TYPE CHAR(2)", -190},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN B SET DATA TYPE VARCHAR(9)", -190},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN K SET DATA TYPE DECIMAL(15,0)", -190},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN NOSUCH DROP NOT NULL", -205},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN C SET DATA TYPE VARCHAR(8)", 0},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN D SET DATA TYPE DECIMAL(9,3)", 0},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN B SET DATA TYPE VARCHAR(9) FOR BIT DATA", 0},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN C DROP NOT NULL", 0},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN D SET DEFAULT 1.5", 0},
        {"INSERT INTO KVDEMO.A (K) VALUES (2)", 0},
        {"ALTER TABLE KVDEMO.A ALTER COLUMN D DROP DEFAULT", 0},
        {"INSERT INTO KVDEMO.A (K) VALUES (3)", 0},
    };
    for (const auto& c : cases) {
        const SqlEntry e = client.outcome(c.sql);
        EXPECT_EQ(e.sqlcode, c.sqlcode) << c.sql << ": " << e.text;
        if (c.sqlcode == -190) {
            EXPECT_EQ(e.state, "42837") << c.sql;
        }
    }
    // Without ifnull a NULL would make the whole concatenation NULL, and group_concat would skip
    // that row. Row 1 keeps 'ab' and 12.34 through the type changes, row 2 shows the default 1.5,
    // and row 3 has neither value.
    EXPECT_EQ(storedValue(demo(), "SELECT group_concat(K || ':' || ifnull(C, '-') || ':' || ifnull(D, '-'), ' ')"
                                  " FROM (SELECT * FROM A ORDER BY K)"),
              "1:ab:12.34 2:-:1.5 3:-:-");
    EXPECT_EQ(storedValue(demo(), "SELECT type FROM pragma_table_info('A') WHERE name = 'D'"), "DECIMAL(9,3)");
    EXPECT_EQ(storedValue(demo(), "SELECT name FROM sqlite_master WHERE name = 'AX'"), "AX");
    // A second K of 1 must still be refused, which shows that the primary key outlived the column
    // changes.
    EXPECT_EQ(client.outcome("INSERT INTO KVDEMO.A (K) VALUES (1)").sqlcode, -803);

    // Under held work a rollback takes the change back.
    client.send(10, Body().text("AUTOCOMMIT").u16(0));
    ASSERT_EQ(client.outcome("ALTER TABLE KVDEMO.A ALTER COLUMN C SET DATA TYPE VARCHAR(20)").sqlcode, 0);
    client.send(8, Body().u16(1));
    // VARCHAR(8) is the type set by the cases above, not the CHAR(5) the table began with, so the
    // rollback reaches back no further than the held change.
    EXPECT_EQ(storedValue(demo(), "SELECT type FROM pragma_table_info('A') WHERE name = 'C'"), "VARCHAR(8)");
}
