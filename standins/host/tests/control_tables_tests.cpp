// The transfer editor's control tables in the product library: every user
// reads them, only a profile that manages the transfer application (or an
// all-object one) changes them, and an object's or a definition's rows go
// with its OBINST or DEFCTRL row.
#include "data_file.h"
#include "reply_rows.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>

using namespace kvhost_test;

namespace {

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
        runSqlOnFile(data.path() + "/applications.sqlite",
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
        return countRowsInFile(data.path() + "/KESTROVA.db", table + " WHERE " + id + " IN (5, 6)");
    }
    void write(SignedOnClient& client, const char* const* rows, size_t n)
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
    SignedOnClient manager(host->port(), "manager"), reader(host->port(), "reader"), tester(host->port(), "tester");
    for (SignedOnClient* refused : {&reader, &tester}) {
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
    EXPECT_EQ(countRowsInFile(product(), "DBDEF"), 2);
    write(manager, kObjectRows, std::size(kObjectRows));
    EXPECT_EQ(reader.outcome("SELECT OBJECTNAME FROM KESTROVA.OBINST WHERE OBJECTID = 5").sqlcode, 0);
    EXPECT_EQ(count("OBINST"), 1);
}

TEST_F(ControlTables, RowsFollowTheirObjectAndDefinition)
{
    SignedOnClient manager(host->port(), "manager");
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
    EXPECT_EQ(countRowsInFile(product(), "OBATR WHERE OBJECTID = 99"), 3);
}

TEST_F(ControlTables, HoldTheWidthsTheEditorWrites)
{
    SignedOnClient manager(host->port(), "manager");
    const std::string value(1024, 'v'), statement(25600, 's');
    const std::string rows[] = {
        "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE) VALUES (5, 1)",
        "INSERT INTO KESTROVA.OBATR VALUES (5, NULL, 'K', '" + value + "')",
        "INSERT INTO KESTROVA.STMTDEF (OBJECTID, STMT_NUMBER, SQL_STMT) VALUES (5, 0, '" + statement + "')",
    };
    for (const std::string& row : rows)
        EXPECT_EQ(manager.outcome(row).sqlcode, 0) << row.substr(0, 60);
    EXPECT_EQ(countRowsInFile(product(), "STMTDEF WHERE length(SQL_STMT) = 25600"), 1);
    // One character more is the host's SQL0404, nothing stored.
    EXPECT_EQ(manager.outcome("INSERT INTO KESTROVA.OBATR VALUES (5, NULL, 'K', '" + value + "x')").sqlcode, -404);
    EXPECT_EQ(count("OBATR"), 1);
}
