// The transfer editor's control tables in the product library: every user
// reads them, only a profile that manages the transfer application (or an
// all-object one) changes them, and an object's or a definition's rows go
// with its OBINST or DEFCTRL row.
#include "host_client.h"
#include "reply_rows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kvhost_test;

namespace {

void runSql(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int64_t countIn(const std::string& file, const std::string& table)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

class Client {
public:
    Client(uint16_t port, const std::string& user) : c(port) { c.exchange(request(15, next++, initializeBody(user))); }
    std::vector<Item> send(uint16_t kind, const Body& body) { return c.exchange(request(kind, next++, body.bytes)); }
    // The last SQL entry of preparing and running a statement.
    SqlEntry outcome(const std::string& sql)
    {
        SqlEntry prepared = sqlEntries(send(2, Body().u16(0xFFFF).text(sql).u16(0).u16(2)).back()).at(0);
        return prepared.sqlcode < 0 ? prepared : sqlEntries(send(6, Body().u16(0xFFFF).u16(0)).back()).at(0);
    }

    RawConnection c;
    uint32_t next = 1;
};

// One object with a row in every control table (object 5, a set holding
// definition 5 and build plan 6).
const char* const kObjectRows[] = {
    "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, CREATIONDATE, CHANGEDATE, ENABLED, VERSION)"
    " VALUES (5, 2, 'Set', CURRENT TIMESTAMP, CURRENT TIMESTAMP, 1, 3.15)",
    "INSERT INTO KESTROVA.OBATR VALUES (5, NULL, 'K', 'It''s')",
    "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (NULL, 5, NULL, 'Y')",
    "INSERT INTO KESTROVA.JOBSCHED VALUES (5, '000001', 'KVFRNT', NULL)",
    "INSERT INTO KESTROVA.EVENTS (EVENTID, OBJECTID, ASYNC) VALUES (5, 6, 1)",
    "INSERT INTO KESTROVA.ELRDEF (SET_ID, LOAD_SEQ, DEF_TYPE, DESCRIPTION) VALUES (5, 1, 0, 'Clear')",
};
const char* const kDefinitionRows[] = {
    "INSERT INTO KESTROVA.DEFCTRL (OBJECTID, TGT_TABLE, ROWLIMIT) VALUES (5, 'T', 0)",
    "INSERT INTO KESTROVA.STMTDEF (OBJECTID, STMT_NUMBER, RUNMODE, SQL_STMT) VALUES (5, 0, 1, 'SELECT 1')",
    "INSERT INTO KESTROVA.TGTCOLS (OBJECTID, STMT_NUMBER, COLUMN_NUMBER, COLUMN_NAME) VALUES (5, 0, 0, 'A')",
    "INSERT INTO KESTROVA.TGTIDX VALUES (5, 0, 'I', 1, 0)",
    "INSERT INTO KESTROVA.IDXCOLS VALUES (5, 0, 0, 0, 1)",
};
const char* const kTables[] = {"OBINST",  "OBATR",   "OBORG",   "JOBSCHED", "EVENTS", "ELRDEF",
                               "DEFCTRL", "STMTDEF", "TGTCOLS", "TGTIDX",   "IDXCOLS"};

struct ControlTables : ::testing::Test {
    void SetUp() override
    {
        // "manager" manages the transfer application; "tester" only others.
        runSql(data.path() + "/applications.sqlite",
               "CREATE TABLE application_authorities (user_name, application, text, kind, parent, authority);"
               "INSERT INTO application_authorities VALUES ('MANAGER', 'FERRANT', 'Transfers', '1', '', 'YYNYY'),"
               " ('READER', 'FERRANT', 'Transfers', '1', '', 'YNNYY')");
        host = std::make_unique<HostProcess>(
            data.path(), std::vector<std::string>{"--demo-catalog", "--user", "manager:secret", "--user",
                                                  "reader:secret"});
    }
    int64_t count(const std::string& table)
    {
        const std::string id = table == "ELRDEF" ? "SET_ID" : "OBJECTID";
        return countIn(data.path() + "/KESTROVA.db", table + " WHERE " + id + " IN (5, 6)");
    }
    void write(Client& client, const char* const* rows, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(client.outcome(rows[i]).sqlcode, 0) << rows[i];
    }
    std::string product() const { return data.path() + "/KESTROVA.db"; }

    TempFolder data;
    std::unique_ptr<HostProcess> host;
};

} // namespace

TEST_F(ControlTables, OnlyTransferManagersChangeThemAndOnlyThem)
{
    Client manager(host->port(), "manager"), reader(host->port(), "reader"), tester(host->port(), "tester");
    for (Client* refused : {&reader, &tester}) {
        for (const char* row : {kObjectRows[0], kDefinitionRows[0], "DELETE FROM KESTROVA.OBATR"}) {
            const SqlEntry entry = refused->outcome(row);
            EXPECT_EQ(entry.sqlcode, -551) << row;
            EXPECT_EQ(entry.messageId, "SQL0551") << row;
        }
    }
    EXPECT_EQ(count("OBINST"), 0);
    EXPECT_EQ(count("DEFCTRL"), 0);
    // The right covers the control tables, not the product's other tables.
    EXPECT_EQ(manager.outcome("DELETE FROM KESTROVA.DBDEF").sqlcode, -551);
    EXPECT_EQ(countIn(product(), "DBDEF"), 2);
    write(manager, kObjectRows, std::size(kObjectRows));
    EXPECT_EQ(reader.outcome("SELECT OBJECTNAME FROM KESTROVA.OBINST WHERE OBJECTID = 5").sqlcode, 0);
    EXPECT_EQ(count("OBINST"), 1);
}

TEST_F(ControlTables, RowsFollowTheirObjectAndDefinition)
{
    Client manager(host->port(), "manager");
    write(manager, kObjectRows, std::size(kObjectRows));
    write(manager, kDefinitionRows, std::size(kDefinitionRows));
    for (const char* table : kTables)
        EXPECT_EQ(count(table), 1) << table;

    // A definition's rows go with its control row; the object's others stay.
    ASSERT_EQ(manager.outcome("DELETE FROM KESTROVA.DEFCTRL WHERE OBJECTID = 5").sqlcode, 0);
    for (const char* table : {"DEFCTRL", "STMTDEF", "TGTCOLS", "TGTIDX", "IDXCOLS"})
        EXPECT_EQ(count(table), 0) << table;
    for (const char* table : {"OBINST", "OBATR", "OBORG", "JOBSCHED", "EVENTS", "ELRDEF"})
        EXPECT_EQ(count(table), 1) << table;

    // Removing the object leaves no row of it anywhere; other objects stay.
    write(manager, kDefinitionRows, std::size(kDefinitionRows));
    ASSERT_EQ(manager.outcome("DELETE FROM KESTROVA.OBINST WHERE OBJECTID = 5").sqlcode, 0);
    for (const char* table : kTables)
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(countIn(product(), "OBATR WHERE OBJECTID = 99"), 3);
}

TEST_F(ControlTables, HoldTheWidthsTheEditorWrites)
{
    Client manager(host->port(), "manager");
    const std::string value(1024, 'v'), statement(25600, 's');
    const std::string rows[] = {
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE) VALUES (5, 1)",
        "INSERT INTO KESTROVA.OBATR VALUES (5, NULL, 'K', '" + value + "')",
        "INSERT INTO KESTROVA.STMTDEF (OBJECTID, STMT_NUMBER, SQL_STMT) VALUES (5, 0, '" + statement + "')",
    };
    for (const std::string& row : rows)
        EXPECT_EQ(manager.outcome(row).sqlcode, 0) << row.substr(0, 60);
    EXPECT_EQ(countIn(product(), "STMTDEF WHERE length(SQL_STMT) = 25600"), 1);
    // One character more is the host's SQL0404, nothing stored.
    EXPECT_EQ(manager.outcome("INSERT INTO KESTROVA.OBATR VALUES (5, NULL, 'K', '" + value + "x')").sqlcode, -404);
    EXPECT_EQ(count("OBATR"), 1);
}
