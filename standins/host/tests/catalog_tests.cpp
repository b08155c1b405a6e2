// The host's catalog procedures against kvhost as a process: the listings
// by argument, long and system names from the object settings, refresh
// tokens and message 9301, the key, index, privilege and procedure lists.
#include "data_file.h"
#include "kvo_texts.h"
#include "reply_rows.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using namespace kvhost_test;

namespace {

using Args = std::vector<std::pair<int, std::optional<std::string>>>;

std::vector<std::string> column(const Rows& rows, size_t i)
{
    std::vector<std::string> values;
    for (const auto& row : rows)
        values.push_back(row.at(i - 1));
    return values;
}

class CatalogHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.emplace(data.path(), std::vector<std::string>{"--library-list", "TESTER:SALES KVDEMO"});
        client.emplace(host->port(), "tester");
        send(18, Body().text("CRTLIB SALES"));
        run("CREATE TABLE SALES.CUSTMAST (CUSTNO INTEGER NOT NULL PRIMARY KEY, CUSTNAME VARCHAR(30), REGION CHAR(2))");
        run("CREATE TABLE SALES.ORDHDR (ORDNO INTEGER NOT NULL PRIMARY KEY, CUSTNO INTEGER REFERENCES CUSTMAST(CUSTNO) "
            "ON DELETE CASCADE, AMOUNT DECIMAL(11,2))");
        run("CREATE UNIQUE INDEX SALES.ORDCUST ON ORDHDR (CUSTNO, ORDNO)");
        run("CREATE VIEW SALES.BIGORD AS SELECT * FROM ORDHDR WHERE AMOUNT > 1000");
    }
    std::vector<Item> send(uint16_t kind, const Body& body) { return client->send(kind, body); }
    SqlEntry outcome(const std::string& sql) { return client->outcome(sql); }
    void run(const std::string& sql) { ASSERT_EQ(outcome(sql).sqlcode, 0) << sql; }
    // A catalog procedure call; kind 24 puts the statement number in front.
    std::vector<Item> call(int procedure, const Args& args, uint16_t kind = 12)
    {
        return callOn(*client, procedure, args, kind);
    }
    static std::vector<Item> callOn(SignedOnClient& job, int procedure, const Args& args, uint16_t kind = 12)
    {
        Body b;
        if (kind != 12)
            b.u16(7);
        b.text("").text("QSYS").text(KvoTextById(procedure)).u16(1).u16(static_cast<uint16_t>(args.size()));
        for (const auto& [nameId, value] : args) {
            b.text(KvoTextById(nameId)).u16(value ? 0 : 0xFFFF);
            if (value)
                b.text(*value);
            else
                b.u16(0);
        }
        return job.send(kind, b);
    }
    Rows rows(int procedure, const Args& args) { return resultRows(call(procedure, args)); }
    void descriptions(const std::string& sql)
    {
        runSqlOnFile(data.path() + "/column_descriptions.sqlite",
                     "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, "
                     "heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, display_decimals, "
                     "edit_routine, list_available, join_literal);" + sql);
    }
    void settings(const std::string& sql)
    {
        runSqlOnFile(data.path() + "/object_settings.sqlite",
                     "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, long_name, "
                     "row_condition, may_update, visible, may_join, may_distinct);" + sql);
    }

    TempFolder data;
    std::optional<HostProcess> host;
    std::optional<SignedOnClient> client;
};

} // namespace

TEST_F(CatalogHost, TablesAreListedByQualifierOwnerTableAndTypeArguments)
{
    using namespace kvotext;
    const std::string none = "<none>";
    struct Case {
        const char* name;
        std::optional<std::string> qualifier, owner, table, types;
        std::vector<std::string> expected;  // owner.table:type, or qualifier / type alone
    } cases[] = {
        {"every table of a library", std::nullopt, "SALES", std::nullopt, std::nullopt,
         {"SALES.BIGORD:VIEW", "SALES.CUSTMAST:TABLE", "SALES.ORDHDR:TABLE"}},
        {"a table pattern", std::nullopt, "SALES", "%M%", std::nullopt, {"SALES.CUSTMAST:TABLE"}},
        {"an underscore is one character", std::nullopt, "SAL_S", "ORDHD_", std::nullopt, {"SALES.ORDHDR:TABLE"}},
        {"an escaped underscore is itself", std::nullopt, "SALES", "ORDHD\\_", std::nullopt, {}},
        {"a quoted type list", std::nullopt, "SALES", std::nullopt, "'VIEW'", {"SALES.BIGORD:VIEW"}},
        {"a comma type list", std::nullopt, "SALES", "%", "TABLE, INDEX", {"SALES.CUSTMAST:TABLE", "SALES.ORDHDR:TABLE"}},
        {"*LIBL in library-list order", std::nullopt, "*LIBL", "%ORD%", std::nullopt,
         {"SALES.BIGORD:VIEW", "SALES.ORDHDR:TABLE", "KVDEMO.ORDERS:TABLE"}},
        {"libraries when the table is empty", "", "%S%", "", std::nullopt, {"SALES.<null>:LIBRARY"}},
        {"the database name", "%", "", "", std::nullopt, {"KVHOST"}},
        {"another database name lists nothing", "OTHER", "", "", std::nullopt, {}},
        {"the table types", "", "", "", "%", {"TABLE", "VIEW"}},
    };
    for (const Case& k : cases) {
        Args args = {{ProcParamQualifier, k.qualifier}, {ProcParamOwner, k.owner}, {ProcParamTable, k.table},
                     {ProcParamTableTypes, k.types}};
        // A null value means the argument is not sent at all.
        std::erase_if(args, [](const auto& a) { return !a.second; });
        std::vector<std::string> listed;
        for (const auto& row : rows(ProcTables, args)) {
            if (row.at(1) == "<null>")
                listed.push_back(row.at(0) != "<null>" ? row.at(0) : row.at(3));
            else
                listed.push_back(row.at(1) + "." + row.at(2) + ":" + row.at(3));
        }
        EXPECT_EQ(listed, k.expected) << k.name;
    }
}

TEST_F(CatalogHost, ObjectSettingsGiveLongNamesFlagsAndRowConditions)
{
    using namespace kvotext;
    settings("INSERT INTO object_settings VALUES "
             "('*PUBLIC', 'SALES', 'CUSTMAST', NULL, 'CUSTOMER_MASTER', NULL, NULL, NULL, NULL, NULL),"
             "('*PUBLIC', 'SALES', 'CUSTMAST', 'CUSTNAME', 'CUSTOMER_NAME', NULL, NULL, NULL, 'N', 'N'),"
             "('TESTER', 'SALES', 'ORDHDR', NULL, NULL, 'REGION = ''EU''', 'N', NULL, NULL, NULL),"
             "('*PUBLIC', 'SALES', 'ORDHDR', NULL, NULL, 'AMOUNT < 0', NULL, NULL, NULL, NULL),"
             "('OTHER', 'SALES', 'BIGORD', NULL, NULL, NULL, NULL, 'N', NULL, NULL),"
             "('TESTER', 'SALES', 'BIGORD', NULL, NULL, NULL, NULL, 'N', NULL, NULL)");
    Rows tables = rows(ProcTables, {{ProcParamOwner, "SALES"}});
    ASSERT_EQ(tables.size(), 3u);
    // Listed name, system table and owner, flags, row condition.
    auto summary = [](const std::vector<std::string>& r) {
        return r.at(2) + " " + r.at(6) + " " + r.at(7) + " " + r.at(9) + " " + r.at(12);
    };
    EXPECT_EQ(summary(tables[0]), "BIGORD BIGORD SALES YYYNYYY <null>");
    EXPECT_EQ(summary(tables[1]), "CUSTOMER_MASTER CUSTMAST SALES YYYYYYY <null>");
    // The user's own row wins over the *PUBLIC one.
    EXPECT_EQ(summary(tables[2]), "ORDHDR ORDHDR SALES YNNYNYY REGION = 'EU'");

    // Tables and columns are found by long and by system name.
    EXPECT_EQ(rows(ProcTables, {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTOMER%"}}).size(), 1u);
    Rows columns = rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTOMER_MASTER"},
                                      {ProcParamColumn, "%"}});
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(column(columns, 4), (std::vector<std::string>{"CUSTNO", "CUSTOMER_NAME", "REGION"}));
    EXPECT_EQ(column(columns, 32), (std::vector<std::string>{"CUSTNO", "CUSTNAME", "REGION"}));
    EXPECT_EQ(column(columns, 31), (std::vector<std::string>{"CUSTMAST", "CUSTMAST", "CUSTMAST"}));
    EXPECT_EQ(column(columns, 36), (std::vector<std::string>{"Y", "N", "Y"}));
    EXPECT_EQ(column(columns, 37), (std::vector<std::string>{"Y", "N", "Y"}));
    // ODBC description: type, type name, precision, length, scale, nullable.
    auto described = [](const std::vector<std::string>& r) {
        return r.at(4) + " " + r.at(5) + " " + r.at(6) + " " + r.at(7) + " " + r.at(8) + " " + r.at(10);
    };
    EXPECT_EQ(described(columns[0]), "4 INTEGER 10 4 0 0");
    EXPECT_EQ(described(columns[1]), "12 VARCHAR 30 30 <null> 1");
    EXPECT_EQ(described(rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "ORDHDR"},
                                          {ProcParamColumn, "AMOUNT"}}).at(0)),
              "3 DECIMAL 11 13 2 1");
    // A column of a table the user may not change is flagged so.
    EXPECT_EQ(rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "ORDHDR"}}).at(0).at(34), "YNNYNYY");
}

// The texts kept with the object settings are the tables' and columns'
// REMARKS and the column text; an object without one lists null.
TEST_F(CatalogHost, ObjectAndFieldTextsAreListedAsRemarks)
{
    using namespace kvotext;
    runSqlOnFile(data.path() + "/object_settings.sqlite",
                 "CREATE TABLE object_settings (user_name, library, object, column_name, long_name, "
                 "row_condition, may_update, visible, may_join, may_distinct, text);"
                 "INSERT INTO object_settings (user_name, library, object, column_name, text) VALUES "
                 "('*PUBLIC', 'SALES', 'CUSTMAST', NULL, 'Customer master  '),"
                 "('*PUBLIC', 'SALES', 'CUSTMAST', 'REGION', 'Sales region <EU>')");
    Rows tables = rows(ProcTables, {{ProcParamOwner, "SALES"}});
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(column(tables, 5), (std::vector<std::string>{"<null>", "Customer master", "<null>"}));
    Rows columns = rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTMAST"}, {ProcParamColumn, "%"}});
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(column(columns, 12), (std::vector<std::string>{"<null>", "<null>", "Sales region <EU>"}));
    EXPECT_EQ(column(columns, 20), (std::vector<std::string>{"<null>", "<null>", "Sales region <EU>"}));
}

// With the product's catalog the data engine reads the field descriptions by
// name after the columns the driver reads by position; the table list names
// its system names so too. Without it the lists end where ODBC's and the
// driver's columns end.
TEST_F(CatalogHost, ColumnListsCarryTheFieldDescriptionsUnderTheEngineNames)
{
    using namespace kvotext;
    EXPECT_EQ(columnNames(*find(call(ProcColumns, {{ProcParamOwner, "SALES"}}), 0x0400)).size(), 37u);
    EXPECT_EQ(columnNames(*find(call(ProcTables, {{ProcParamOwner, "SALES"}}), 0x0400)).size(), 14u);
    client.reset();
    host.reset();
    host.emplace(data.path(), std::vector<std::string>{"--library-list", "TESTER:SALES KVDEMO", "--catalog-names"});
    client.emplace(host->port(), "tester");
    descriptions("INSERT INTO column_descriptions VALUES "
                 "('sales', 'ORDHDR', 'AMOUNT', 'Order', 'amount', NULL, 'J', '  ,   .  ', '0', '99999', 'R', 2, "
                 "NULL, 1, 'O.AMOUNT'),"
                 "('SALES', 'CUSTMAST', 'REGION', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'L', NULL, '*RAZ', NULL, "
                 "NULL)");
    settings("INSERT INTO object_settings VALUES "
             "('*PUBLIC', 'SALES', 'ORDHDR', 'AMOUNT', 'ORDER_AMOUNT', NULL, NULL, NULL, 'N', NULL)");
    std::vector<Item> reply = call(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "%"}});
    const std::vector<std::string> names = columnNames(*find(reply, 0x0400));
    const std::vector<std::string> engineNames{
        "AS400_Type",   "AS400_Length",    "Edit_Code",      "Edit_Word",       "Column_Heading1",
        "Column_Heading2", "Column_Heading3", "Default_Value", "Lower_Limit",   "Upper_Limit",
        "Justify",      "Display_Dec",     "Edit_Routine",   "List_Available",  "Join_Literal",
        "Cache_Handle", "System_Lib_Name", "allow_column_in_joins", "Allow_Return_Values"};
    ASSERT_EQ(names.size(), 37 + engineNames.size());
    EXPECT_EQ(std::vector<std::string>(names.begin() + 37, names.end()), engineNames);
    // What the driver reads by position stays where it was.
    EXPECT_EQ(names.at(28), "REFRESH_TOKEN");
    EXPECT_EQ(names.at(31), "SYSTEM_COLUMN_NAME");
    EXPECT_EQ(names.at(34), "COLUMN_FLAGS");

    std::map<std::string, std::vector<std::string>> byColumn;
    for (const auto& row : resultRows(reply))
        byColumn[row.at(2) + "." + row.at(31)] = std::vector<std::string>(row.begin() + 37, row.end());
    const std::string token = resultRows(reply).at(0).at(28);
    EXPECT_EQ(byColumn.at("ORDHDR.AMOUNT"),
              (std::vector<std::string>{"484", "11", "J", "  ,   .  ", "Order", "amount", "<null>", "<null>", "0",
                                        "99999", "R", "2", "<null>", "1", "O.AMOUNT", token, "SALES", "N", "Y"}));
    EXPECT_EQ(byColumn.at("CUSTMAST.REGION"),
              (std::vector<std::string>{"452", "2", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>",
                                        "<null>", "<null>", "L", "<null>", "*RAZ", "0", "<null>", token, "SALES", "Y",
                                        "Y"}));
    // An edit to the descriptions is a new list.
    descriptions("UPDATE column_descriptions SET heading3 = 'EUR' WHERE column_name = 'AMOUNT'");
    EXPECT_NE(rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "%"}}).at(0).at(28), token);

    std::vector<Item> tables = call(ProcTables, {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTMAST"}});
    const std::vector<std::string> tableNames = columnNames(*find(tables, 0x0400));
    EXPECT_EQ(std::vector<std::string>(tableNames.begin() + 14, tableNames.end()),
              (std::vector<std::string>{"LIB_SYS_NAME", "TABLE_SYS_NAME", "Cache_Handle"}));
    const auto tableRow = resultRows(tables).at(0);
    EXPECT_EQ(std::vector<std::string>(tableRow.begin() + 14, tableRow.end()),
              (std::vector<std::string>{"SALES", "CUSTMAST", tableRow.at(13)}));
}

// *LIBL lists the columns of the table in every library of the list that
// holds one, in the list's order.
TEST_F(CatalogHost, ALibraryListColumnListHasEveryLibraryThatHoldsTheTable)
{
    using namespace kvotext;
    run("CREATE TABLE SALES.ITEMS (ITEMNO INTEGER, NOTE VARCHAR(10))");
    Rows columns = rows(ProcColumns, {{ProcParamOwner, "*LIBL"}, {ProcParamTable, "ITEMS"}, {ProcParamColumn, "%"}});
    std::vector<std::string> libraries;
    for (const std::string& library : column(columns, 2))
        if (libraries.empty() || libraries.back() != library)
            libraries.push_back(library);
    EXPECT_EQ(libraries, (std::vector<std::string>{"SALES", "KVDEMO"}));
    const std::vector<std::string> names = column(columns, 4);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2), (std::vector<std::string>{"ITEMNO", "NOTE"}));
}

TEST_F(CatalogHost, AQuotedTableNameKeepsItsCaseAPlainOneIsListedInUpperCase)
{
    using namespace kvotext;
    run("CREATE TABLE SALES.\"Mixed Case\" (A INTEGER)");
    run("CREATE TABLE SALES.plain_low (A INTEGER)");
    run("CREATE VIEW IF NOT EXISTS SALES.\"quoted view\" AS SELECT A FROM SALES.\"Mixed Case\"");
    // A name that starts well into the text.
    const std::string longName = "A quoted name far into its text";
    run("CREATE TABLE IF NOT EXISTS SALES." + std::string(40, ' ') + "\"" + longName + "\" (A INTEGER)");
    Rows tables = rows(ProcTables, {{ProcParamOwner, "SALES"}, {ProcParamTable, "%"}});
    EXPECT_EQ(column(tables, 3), (std::vector<std::string>{longName, "BIGORD", "CUSTMAST", "Mixed Case", "ORDHDR",
                                                           "PLAIN_LOW", "quoted view"}));
    // Named as listed, each table gives its columns.
    for (const char* table : {"Mixed Case", "PLAIN_LOW", "quoted view", longName.c_str()})
        EXPECT_EQ(column(rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, table}}), 4),
                  std::vector<std::string>{"A"})
            << table;
}

// So are column names; a column named longer than a system name's 10
// characters gets a system name made from it.
TEST_F(CatalogHost, AQuotedColumnNameKeepsItsCaseALongOneGetsAMadeSystemName)
{
    using namespace kvotext;
    run("CREATE TABLE SALES.COLCASE (\"MiXed\" INTEGER, plain_low INTEGER, \"Q\"\"x\" INTEGER, "
        "LONGER_THAN_10 INTEGER, CONSTRAINT \"pk\" PRIMARY KEY (plain_low))");
    const Rows columns = rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "COLCASE"}});
    EXPECT_EQ(column(columns, 4), (std::vector<std::string>{"MiXed", "PLAIN_LOW", "Q\"x", "LONGER_THAN_10"}));
    EXPECT_EQ(column(columns, 32), (std::vector<std::string>{"MiXed", "PLAIN_LOW", "Q\"x", "LONGE00001"}));
}

// Long table and column names get the first five characters and the first
// free number: unique in the library for tables, in the table for columns,
// kept across a restart, and usable in statements in place of the SQL name.
TEST_F(CatalogHost, LongNamesGetSystemNamesThatStayAndNameTheObjectsInStatements)
{
    using namespace kvotext;
    run("CREATE TABLE SALES.CUSTOMER_ORDERS (CUSTO00001 INTEGER, CUSTOMER_NUMBER INTEGER NOT NULL PRIMARY KEY, "
        "CUSTOMER_NAME VARCHAR(30), ORDER_DATE_TIME TIMESTAMP, AMOUNT DECIMAL(11,2))");
    run("CREATE TABLE SALES.CUSTOMER_RETURNS (CUSTOMER_NUMBER INTEGER)");
    auto systemTables = [&] {
        const Rows tables = rows(ProcTables, {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUST%"}});
        return std::make_pair(column(tables, 3), column(tables, 7));
    };
    auto systemColumns = [&](const char* table) {
        const Rows columns = rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, table}});
        return std::make_pair(column(columns, 31), column(columns, 32));
    };
    const std::vector<std::string> tableNames{"CUSTMAST", "CUSTOMER_ORDERS", "CUSTOMER_RETURNS"};
    EXPECT_EQ(systemTables(), std::make_pair(tableNames, std::vector<std::string>{"CUSTMAST", "CUSTO00001", "CUSTO00002"}));
    const std::vector<std::string> orderColumns{"CUSTO00001", "CUSTO00002", "CUSTO00003", "ORDER00001", "AMOUNT"};
    EXPECT_EQ(systemColumns("CUSTOMER_ORDERS"), std::make_pair(std::vector<std::string>(5, "CUSTO00001"), orderColumns));
    EXPECT_EQ(systemColumns("CUSTOMER_RETURNS").second, std::vector<std::string>{"CUSTO00001"});
    // A table is found by its system name too.
    EXPECT_EQ(systemColumns("CUSTO00002").second, std::vector<std::string>{"CUSTO00001"});

    run("ALTER TABLE SALES.CUSTOMER_ORDERS ADD COLUMN CUSTOMER_REGION CHAR(2)");
    client.reset();
    host.emplace(data.path(), std::vector<std::string>{"--library-list", "TESTER:SALES KVDEMO"});
    client.emplace(host->port(), "tester");
    EXPECT_EQ(systemTables().second, (std::vector<std::string>{"CUSTMAST", "CUSTO00001", "CUSTO00002"}));
    std::vector<std::string> altered = orderColumns;
    altered.push_back("CUSTO00004");
    EXPECT_EQ(systemColumns("CUSTOMER_ORDERS").second, altered);

    // CUSTO00002 of CUSTOMER_ORDERS is CUSTOMER_NUMBER, its key.
    run("INSERT INTO SALES.CUSTO00001 (CUSTO00002, CUSTO00003) VALUES (7, 'Seven')");
    EXPECT_EQ(outcome("INSERT INTO SALES.CUSTOMER_ORDERS (CUSTOMER_NUMBER) VALUES (7)").sqlcode, -803);
    run("UPDATE SALES.CUSTO00001 SET CUSTO00004 = 'NW' WHERE CUSTO00002 = 7");
    EXPECT_EQ(outcome("SELECT CUSTO00002 FROM SALES.CUSTO00001 WHERE NO_SUCH_COLUMN = 1").sqlcode, -206);
}

// FOR SYSTEM NAME and FOR COLUMN choose the system names; the names made
// for the others go around them.
TEST_F(CatalogHost, ACreateOrAlterChoosesSystemNamesForLongNames)
{
    using namespace kvotext;
    run("CREATE TABLE SALES.CUSTOMER_ACCOUNTS FOR SYSTEM NAME CUSTO00001 (ACCOUNT_NUMBER_X FOR COLUMN ACCOU00001 "
        "INTEGER, ACCOUNT_HOLDER VARCHAR(30))");
    run("CREATE TABLE SALES.CUSTOMER_BALANCES (BALANCE INTEGER)");
    run("ALTER TABLE SALES.CUSTOMER_BALANCES ADD COLUMN BALANCE_DATE_X FOR COLUMN BALDAT DATE");
    const Rows tables = rows(ProcTables, {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTOMER_%"}});
    EXPECT_EQ(column(tables, 7), (std::vector<std::string>{"CUSTO00001", "CUSTO00002"}));
    const Rows columns = rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTOMER_%"}});
    EXPECT_EQ(column(columns, 32), (std::vector<std::string>{"ACCOU00001", "ACCOU00002", "BALANCE", "BALDAT"}));
    run("INSERT INTO SALES.CUSTO00002 (BALANCE, BALDAT) VALUES (1, '2026-01-31')");
}

TEST_F(CatalogHost, ARefreshTokenKeepsAListUntilTheCatalogChanges)
{
    using namespace kvotext;
    Args columns = {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTMAST"}, {ProcParamColumn, "%"}};
    Rows first = rows(ProcColumns, columns);
    ASSERT_EQ(first.size(), 3u);
    std::string token = first[0].at(28);
    EXPECT_EQ(token.size(), 24u);
    EXPECT_EQ(column(first, 29), (std::vector<std::string>(3, token)));

    Args again = columns;
    again.push_back({ProcParamColumnsToken, token});
    std::vector<Item> kept = call(ProcColumns, again);
    EXPECT_EQ(firstHostMessageId(kept), "SQL9301");
    EXPECT_EQ(find(kept, 0x0401), nullptr);
    EXPECT_EQ(sqlEntries(kept.back()).at(0).sqlcode, 0);

    // A changed table answers the old token with its rows and a new token.
    run("ALTER TABLE SALES.CUSTMAST ADD COLUMN PHONE VARCHAR(20)");
    Rows changed = resultRows(call(ProcColumns, again));
    ASSERT_EQ(changed.size(), 4u);
    EXPECT_NE(changed[0].at(28), token);

    // The table list has its token in column 14; a changed setting changes it.
    Args tables = {{ProcParamOwner, "SALES"}};
    std::string tablesToken = rows(ProcTables, tables).at(0).at(13);
    tables.push_back({ProcParamTablesToken, tablesToken});
    EXPECT_EQ(firstHostMessageId(call(ProcTables, tables)), "SQL9301");
    settings("INSERT INTO object_settings VALUES ('*PUBLIC', 'SALES', 'ORDHDR', NULL, 'ORDER_HEADER', NULL, NULL, NULL, NULL, NULL)");
    EXPECT_EQ(rows(ProcTables, tables).size(), 3u);
}

// A job's table list follows what it rolls back, what another job makes and
// a library dropped and made again under the same name.
TEST_F(CatalogHost, ATableListFollowsEveryChangeToItsLibrary)
{
    using namespace kvotext;
    auto names = [&] { return column(rows(ProcTables, {{ProcParamOwner, "SALES"}, {ProcParamTable, "%"}}), 3); };
    ASSERT_EQ(names(), (std::vector<std::string>{"BIGORD", "CUSTMAST", "ORDHDR"}));

    // Listed while held and rolled back: the next change is listed as itself.
    send(10, Body().text("AUTOCOMMIT").u16(0));
    run("CREATE TABLE SALES.HELD (A INTEGER)");
    EXPECT_EQ(names(), (std::vector<std::string>{"BIGORD", "CUSTMAST", "HELD", "ORDHDR"}));
    send(8, Body().u16(1));
    send(10, Body().text("AUTOCOMMIT").u16(1));
    run("CREATE TABLE SALES.KEPT (A INTEGER)");
    EXPECT_EQ(names(), (std::vector<std::string>{"BIGORD", "CUSTMAST", "KEPT", "ORDHDR"}));

    RawConnection other(host->port());
    uint32_t n = 1;
    auto otherRun = [&](uint16_t kind, const Body& body) { return other.exchange(request(kind, n++, body.bytes)); };
    other.exchange(request(15, n++, initializeBody("tester")));
    auto otherSql = [&](const std::string& sql) {
        otherRun(2, Body().u16(0xFFFF).text(sql).u16(0).u16(2));
        return sqlEntries(otherRun(6, Body().u16(0xFFFF).u16(0)).back()).at(0).sqlcode;
    };
    ASSERT_EQ(otherSql("CREATE TABLE SALES.THEIRS (A INTEGER)"), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"BIGORD", "CUSTMAST", "KEPT", "ORDHDR", "THEIRS"}));

    otherRun(18, Body().text("DLTLIB SALES"));
    otherRun(18, Body().text("CRTLIB SALES"));
    ASSERT_EQ(otherSql("CREATE TABLE SALES.ANEW (A INTEGER)"), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"ANEW"}));
}

// A token the host confirmed is refused, and the rows sent with a new one,
// after each change of what the list shows, whoever made it.
TEST_F(CatalogHost, AConfirmedTableListTokenIsRefusedOnceTheListChanges)
{
    using namespace kvotext;
    RawConnection other(host->port());
    uint32_t n = 1;
    other.exchange(request(15, n++, initializeBody("tester")));
    auto otherSql = [&](const std::string& sql) {
        other.exchange(request(2, n++, Body().u16(0xFFFF).text(sql).u16(0).u16(2).bytes));
        return sqlEntries(other.exchange(request(6, n++, Body().u16(0xFFFF).u16(0).bytes)).back()).at(0).sqlcode;
    };
    struct Case {
        const char* change;
        const char* owner;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"another job creates a table", "SALES", [&] { ASSERT_EQ(otherSql("CREATE TABLE SALES.THEIRS (A INTEGER)"), 0); }},
        {"another job drops a view", "SALES", [&] { ASSERT_EQ(otherSql("DROP VIEW SALES.BIGORD"), 0); }},
        {"another job makes a library the pattern names", "SAL%",
         [&] {
             other.exchange(request(18, n++, Body().text("CRTLIB SALES2").bytes));
             ASSERT_EQ(otherSql("CREATE TABLE SALES2.MORE (A INTEGER)"), 0);
         }},
        {"the job's library list", "*LIBL", [&] { call(ProcConnect, {{ProcParamLibrary, "SALES2"}}); }},
        {"the user's settings hide a table", "SALES",
         [&] {
             settings("INSERT INTO object_settings VALUES ('TESTER', 'SALES', 'CUSTMAST', NULL, NULL, NULL, NULL, "
                      "'N', NULL, NULL)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Args tables = {{ProcParamOwner, c.owner}, {ProcParamTable, "%"}};
        const std::string token = rows(ProcTables, tables).at(0).at(13);
        tables.push_back({ProcParamTablesToken, token});
        for (int confirmed = 0; confirmed < 2; ++confirmed)
            ASSERT_EQ(firstHostMessageId(call(ProcTables, tables)), "SQL9301");
        c.make();
        Rows changed = rows(ProcTables, tables);
        ASSERT_FALSE(changed.empty());
        EXPECT_NE(changed[0].at(13), token);
    }

    // A list made inside held work, rolled back: another job's change may
    // take the same schema version, and the list's token still names nothing.
    Args tables = {{ProcParamOwner, "SALES"}, {ProcParamTable, "%"}};
    std::vector<std::string> names = column(rows(ProcTables, tables), 3);
    send(10, Body().text("AUTOCOMMIT").u16(0));
    run("CREATE TABLE SALES.HELD (A INTEGER)");
    tables.push_back({ProcParamTablesToken, rows(ProcTables, tables).at(0).at(13)});
    send(8, Body().u16(1));
    send(10, Body().text("AUTOCOMMIT").u16(1));
    ASSERT_EQ(otherSql("CREATE TABLE SALES.LATER (A INTEGER)"), 0);
    names.push_back("LATER");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(column(rows(ProcTables, tables), 3), names);
}

// The token of a table list is kept for the later jobs of the process: a
// new job of the user has it confirmed, until a table is made or the user's
// settings change; another user's job never has it.
TEST_F(CatalogHost, ANewJobOfTheUserIsConfirmedWithTheTokenAnEarlierJobKept)
{
    using namespace kvotext;
    host.emplace(data.path(), std::vector<std::string>{"--user", "other:secret"});
    client.emplace(host->port(), "tester");
    settings("INSERT INTO object_settings VALUES ('TESTER', 'SALES', 'CUSTMAST', NULL, 'CUSTOMERS', NULL, NULL, NULL, "
             "NULL, NULL)");
    Args tables = {{ProcParamOwner, "SALES"}, {ProcParamTable, "%"}};
    const Rows listed = rows(ProcTables, tables);
    ASSERT_EQ(column(listed, 3), (std::vector<std::string>{"BIGORD", "CUSTOMERS", "ORDHDR"}));
    tables.push_back({ProcParamTablesToken, listed.at(0).at(13)});
    auto newJob = [&](const std::string& user) {
        SignedOnClient job(host->port(), user);
        return callOn(job, ProcTables, tables);
    };
    EXPECT_EQ(firstHostMessageId(newJob("tester")), "SQL9301");
    EXPECT_EQ(column(resultRows(newJob("other")), 3), (std::vector<std::string>{"BIGORD", "CUSTMAST", "ORDHDR"}));
    EXPECT_EQ(firstHostMessageId(newJob("tester")), "SQL9301") << "the other user's list took the tester's place";

    struct Change {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> listed;
    } changes[] = {
        {"a table made by another job", [&] { run("CREATE TABLE SALES.NEWER (A INTEGER)"); },
         {"BIGORD", "CUSTOMERS", "NEWER", "ORDHDR"}},
        {"the user's settings", [&] { settings("DELETE FROM object_settings"); },
         {"BIGORD", "CUSTMAST", "NEWER", "ORDHDR"}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        const Rows changed = resultRows(newJob("tester"));
        EXPECT_EQ(column(changed, 3), c.listed);
        ASSERT_FALSE(changed.empty());
        tables.back().second = changed.at(0).at(13);
        EXPECT_EQ(firstHostMessageId(newJob("tester")), "SQL9301");
    }
}

// The privilege tables live in a file of their own: a security
// administrator's change to them, like one to the user's settings, ends
// the tokens that earlier jobs of the user kept, and the new job is sent
// the rows with the user's authority as it now stands.
TEST_F(CatalogHost, AChangedPrivilegeEndsTheTokenAnEarlierJobKept)
{
    using namespace kvotext;
    host.emplace(data.path(),
                 std::vector<std::string>{"--user", "admin:secret", "--special-authority", "admin:*SECADM", "--demo-catalog"});
    client.emplace(host->port(), "tester");
    SignedOnClient admin(host->port(), "admin", "secret");
    const std::optional<std::string> none;
    auto privilege = [&](const std::string& text) {
        return admin.callSqlcode("SP_UPDATE_TABPRIV", {none, none, "SALES", none, text, "TESTER"});
    };
    ASSERT_EQ(privilege("CUSTMAST (SELECT GRANT )"), 0);
    Args tables = {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTMAST"}};
    const Rows listed = rows(ProcTables, tables);
    ASSERT_EQ(column(listed, 10), std::vector<std::string>{"YYYYYYY"});
    tables.push_back({ProcParamTablesToken, listed.at(0).at(13)});
    auto newJob = [&] {
        SignedOnClient job(host->port(), "tester");
        return callOn(job, ProcTables, tables);
    };
    ASSERT_EQ(firstHostMessageId(newJob()), "SQL9301");

    const struct {
        const char* privilege;
        const char* flags;
    } changes[] = {{"CUSTMAST (SELECT )", "YNNYNYY"}, {"CUSTMAST (EXCLUDE)", "YNNNNYY"}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.privilege);
        ASSERT_EQ(privilege(c.privilege), 0);
        const Rows changed = resultRows(newJob());
        EXPECT_EQ(column(changed, 10), std::vector<std::string>{c.flags});
        ASSERT_FALSE(changed.empty());
        tables.back().second = changed.at(0).at(13);
    }
}

// The job's default library dropped and made again by another job: its
// unqualified names are the new library's.
TEST_F(CatalogHost, TheDefaultLibraryMadeAgainIsTheNewFile)
{
    send(10, Body().text("DEFAULT_COLLECTION").fixedText("SALES", 10));
    ASSERT_EQ(outcome("SELECT CUSTNO FROM CUSTMAST").sqlcode, 0);
    RawConnection other(host->port());
    other.exchange(request(15, 1, initializeBody("tester")));
    other.exchange(request(18, 2, Body().text("DLTLIB SALES").bytes));
    other.exchange(request(18, 3, Body().text("CRTLIB SALES").bytes));
    EXPECT_EQ(outcome("SELECT CUSTNO FROM CUSTMAST").sqlcode, -204);
}

TEST_F(CatalogHost, AnExtendedCallLeavesTheListToFetchRequests)
{
    using namespace kvotext;
    std::vector<Item> described = call(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "ORDHDR"}}, 24);
    ASSERT_NE(find(described, 0x0400), nullptr);
    EXPECT_EQ(find(described, 0x0401), nullptr);
    std::vector<Item> fetched = send(5, Body().u16(7).u32(10).u16(0));
    described.insert(described.end(), fetched.begin(), fetched.end());
    EXPECT_EQ(column(resultRows(described), 4), (std::vector<std::string>{"ORDNO", "CUSTNO", "AMOUNT"}));
    EXPECT_EQ(sqlEntries(fetched.back()).at(0).sqlcode, 100);

    // The next call on the same statement number replaces the list.
    std::vector<Item> again = call(ProcPrimaryKeys, {{ProcParamTable, "CUSTMAST"}}, 24);
    ASSERT_EQ(sqlEntries(again.back()).at(0).sqlcode, 0);
    again.push_back(send(5, Body().u16(7).u32(10).u16(0)).at(0));
    EXPECT_EQ(column(resultRows(again), 4), (std::vector<std::string>{"CUSTNO"}));
}

TEST_F(CatalogHost, KeysIndexesAndSpecialColumnsComeFromTheTableDescriptions)
{
    using namespace kvotext;
    Rows keys = rows(ProcPrimaryKeys, {{ProcParamOwner, "SALES"}, {ProcParamTable, "ORDHDR"}});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], (std::vector<std::string>{"KVHOST", "SALES", "ORDHDR", "ORDNO", "1", "ORDHDR_PK"}));
    // Without an owner the library list is searched.
    EXPECT_EQ(rows(ProcPrimaryKeys, {{ProcParamTable, "CUSTMAST"}}).size(), 1u);

    // Foreign keys by either side.
    for (const Args& args : {Args{{ProcParamPkOwner, "SALES"}, {ProcParamPkTable, "CUSTMAST"}},
                             Args{{ProcParamFkOwner, "SALES"}, {ProcParamFkTable, "ORDHDR"}}}) {
        Rows fk = rows(ProcForeignKeys, args);
        ASSERT_EQ(fk.size(), 1u);
        EXPECT_EQ(fk[0].at(2) + "." + fk[0].at(3) + " <- " + fk[0].at(6) + "." + fk[0].at(7) + " delete " + fk[0].at(10),
                  "CUSTMAST.CUSTNO <- ORDHDR.CUSTNO delete 0");
    }
    EXPECT_TRUE(rows(ProcForeignKeys, {{ProcParamPkOwner, "SALES"}, {ProcParamPkTable, "ORDHDR"}}).empty());

    // Statistics: the table's row count first, then the index columns.
    run("INSERT INTO SALES.CUSTMAST VALUES (1, 'A', 'EU')");
    run("INSERT INTO SALES.ORDHDR VALUES (10, 1, 5.00)");
    Rows stats = rows(ProcStatistics, {{ProcParamOwner, "SALES"}, {ProcParamTable, "ORDHDR"}, {ProcParamUniqueOnly, "Y"}});
    ASSERT_GE(stats.size(), 3u);
    EXPECT_EQ(stats[0].at(6) + " " + stats[0].at(10), "0 1");
    EXPECT_EQ(stats[1].at(5) + " " + stats[1].at(7) + " " + stats[1].at(8), "ORDCUST 1 CUSTNO");
    EXPECT_EQ(stats[2].at(5) + " " + stats[2].at(7) + " " + stats[2].at(8), "ORDCUST 2 ORDNO");

    Args special = {{ProcParamRowIdKind, "R"}, {ProcParamOwner, "SALES"}, {ProcParamTable, "ORDHDR"},
                    {ProcParamScope, "0"}, {ProcParamNullable, "1"}};
    EXPECT_EQ(column(rows(ProcSpecialColumns, special), 2), (std::vector<std::string>{"ORDNO"}));
    special[0].second = "V";
    EXPECT_TRUE(rows(ProcSpecialColumns, special).empty());
}

TEST_F(CatalogHost, PrivilegesFollowTheUpdatePermissionAndHiddenObjects)
{
    using namespace kvotext;
    settings("INSERT INTO object_settings VALUES "
             "('TESTER', 'SALES', 'ORDHDR', NULL, NULL, NULL, 'N', NULL, NULL, NULL),"
             "('TESTER', 'SALES', 'CUSTMAST', 'REGION', NULL, NULL, NULL, 'N', NULL, NULL)");
    Rows privileges = rows(ProcTablePrivileges, {{ProcParamOwner, "SALES"}, {ProcParamTable, "%HDR"}});
    EXPECT_EQ(column(privileges, 6), (std::vector<std::string>{"SELECT", "REFERENCES"}));
    EXPECT_EQ(column(privileges, 5), (std::vector<std::string>{"TESTER", "TESTER"}));
    Rows columns = rows(ProcColumnPrivileges, {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTMAST"},
                                               {ProcParamColumn, "%"}});
    std::vector<std::string> listed;
    for (const auto& r : columns)
        listed.push_back(r.at(3) + ":" + r.at(6));
    EXPECT_EQ(listed, (std::vector<std::string>{"CUSTNO:SELECT", "CUSTNO:INSERT", "CUSTNO:UPDATE", "CUSTNO:REFERENCES",
                                                "CUSTNAME:SELECT", "CUSTNAME:INSERT", "CUSTNAME:UPDATE",
                                                "CUSTNAME:REFERENCES"}));
}

TEST_F(CatalogHost, TheHostRefusesChangesTheObjectSettingsForbid)
{
    run("INSERT INTO SALES.CUSTMAST VALUES (1, 'A', 'EU')");
    settings("INSERT INTO object_settings VALUES "
             "('TESTER', 'SALES', 'CUSTMAST', NULL, NULL, NULL, 'N', NULL, NULL, NULL),"
             "('OTHER', 'SALES', 'ORDHDR', NULL, NULL, NULL, 'N', NULL, NULL, NULL)");
    for (const char* change : {"UPDATE SALES.CUSTMAST SET REGION = 'US'", "DELETE FROM SALES.CUSTMAST",
                               "INSERT INTO SALES.CUSTMAST VALUES (2, 'B', 'US')",
                               "INSERT INTO SALES.CUSTMAST SELECT CUSTNO + 10, CUSTNAME, REGION FROM SALES.CUSTMAST"}) {
        SqlEntry refused = outcome(change);
        EXPECT_EQ(refused.sqlcode, -551) << change;
        EXPECT_EQ(refused.messageId, "SQL0551") << change;
        EXPECT_EQ(refused.text, "Not authorized to object CUSTMAST in SALES type *FILE.") << change;
    }
    // Reading stays allowed, and another user's setting does not apply.
    EXPECT_EQ(outcome("SELECT * FROM SALES.CUSTMAST").sqlcode, 0);
    run("INSERT INTO SALES.ORDHDR VALUES (10, 1, 5.00)");
    // Lifting the setting lifts the refusal at the next statement.
    settings("DELETE FROM object_settings");
    run("UPDATE SALES.CUSTMAST SET REGION = 'US'");
}

// A table or library hidden from the user is refused to every statement
// that reads or changes it, as a change is where the update right is
// missing; all-object authority may do both, as its authority string shows.
TEST_F(CatalogHost, StatementsOnlyUseTablesTheUserMaySee)
{
    run("INSERT INTO SALES.CUSTMAST VALUES (1, 'A', 'EU')");
    run("INSERT INTO SALES.ORDHDR VALUES (10, 1, 5000.00)");
    settings("INSERT INTO object_settings VALUES "
             "('TESTER', 'SALES', 'ORDHDR', NULL, NULL, NULL, NULL, 'N', NULL, NULL),"
             "('*PUBLIC', 'SALES', 'CUSTMAST', NULL, NULL, NULL, 'N', NULL, NULL, NULL),"
             "('*PUBLIC', 'KVDEMO', '*LIB', NULL, NULL, NULL, NULL, 'N', NULL, NULL)");
    const std::vector<std::pair<std::string, std::string>> uses = {
        {"SELECT * FROM SALES.ORDHDR", "ORDHDR in SALES"},
        {"SELECT COUNT(*) FROM ORDHDR", "ORDHDR in SALES"},
        {"SELECT * FROM SALES.BIGORD", "ORDHDR in SALES"},
        {"SELECT CUSTNO FROM SALES.CUSTMAST WHERE CUSTNO IN (SELECT CUSTNO FROM SALES.ORDHDR)", "ORDHDR in SALES"},
        {"UPDATE SALES.ORDHDR SET AMOUNT = 1", "ORDHDR in SALES"},
        {"DELETE FROM SALES.ORDHDR WHERE ORDNO = 11", "ORDHDR in SALES"},
        {"INSERT INTO SALES.ORDHDR VALUES (11, 1, 1.00)", "ORDHDR in SALES"},
        {"UPDATE SALES.CUSTMAST SET REGION = 'US'", "CUSTMAST in SALES"},
        {"SELECT * FROM KVDEMO.CUSTOMERS", "CUSTOMERS in KVDEMO"},
    };
    for (const auto& [use, object] : uses) {
        SqlEntry refused = outcome(use);
        EXPECT_EQ(refused.sqlcode, -551) << use;
        EXPECT_EQ(refused.messageId, "SQL0551") << use;
        EXPECT_EQ(refused.text, "Not authorized to object " + object + " type *FILE.") << use;
    }
    // A refusal does not linger into the next statement; reading a table
    // the user may see but not update stays allowed.
    run("SELECT * FROM SALES.CUSTMAST");
    client.reset();
    host.emplace(data.path(), std::vector<std::string>{"--library-list", "TESTER:SALES KVDEMO", "--special-authority",
                                                       "TESTER:*ALLOBJ"});
    client.emplace(host->port(), "tester");
    for (const auto& [use, object] : uses)
        run(use);
}

// A statement is restricted by its own text, whatever parse tree came with
// it (none here): every read of a table with a row condition for the user,
// through a view and a sub-select and as the rows an INSERT copies, and the
// rows UPDATE and DELETE change, whatever their WHERE says.
TEST_F(CatalogHost, AStatementIsRestrictedByItsOwnTextWithoutAParseTree)
{
    run("INSERT INTO SALES.CUSTMAST VALUES (1, 'A', 'EU')");
    run("INSERT INTO SALES.ORDHDR VALUES (10, 1, 5000.00)");
    run("INSERT INTO SALES.ORDHDR VALUES (11, 1, -1.00)");
    settings("INSERT INTO object_settings VALUES "
             "('TESTER', 'SALES', 'ORDHDR', NULL, NULL, 'AMOUNT < 0', NULL, NULL, NULL, NULL),"
             "('OTHER', 'SALES', 'CUSTMAST', NULL, NULL, 'REGION = ''US''', NULL, NULL, NULL, NULL)");
    auto count = [&](const std::string& sql) {
        if (sqlEntries(send(19, Body().u16(3).text(sql).u16(0).u16(2)).back()).at(0).sqlcode != 0)
            return -1;
        std::vector<Item> open = send(20, Body().u16(3).u16(4).u16(0));
        return rowsIn(open) + (endsData(open) ? 0 : rowsIn(send(21, Body().u16(3).u32(100).u16(0))));
    };
    const std::pair<const char*, int> reads[] = {
        {"SELECT * FROM SALES.ORDHDR", 1},
        {"SELECT ORDNO FROM ORDHDR UNION ALL SELECT ORDNO FROM SALES.ORDHDR", 2},
        {"SELECT CUSTNO FROM SALES.CUSTMAST WHERE CUSTNO IN (SELECT CUSTNO FROM SALES.ORDHDR WHERE AMOUNT > 0)", 0},
        {"SELECT * FROM SALES.BIGORD", 0},
        {"SELECT CUSTNO FROM SALES.CUSTMAST", 1},
    };
    for (const auto& [sql, rows] : reads)
        EXPECT_EQ(count(sql), rows) << sql;
    EXPECT_EQ(outcome("UPDATE SALES.ORDHDR SET AMOUNT = AMOUNT - 1").rows, 1u);
    EXPECT_EQ(outcome("INSERT INTO SALES.CUSTMAST SELECT ORDNO, 'B', 'EU' FROM SALES.ORDHDR").rows, 1u);
    EXPECT_EQ(outcome("DELETE FROM SALES.ORDHDR WHERE 1 = 0 OR 1 = 1").rows, 1u);
    // Writing new rows is not restricted; the settings are read again at
    // the next statement.
    run("INSERT INTO SALES.ORDHDR VALUES (12, 1, 7.00)");
    EXPECT_EQ(count("SELECT * FROM SALES.ORDHDR"), 0);
    settings("DELETE FROM object_settings");
    EXPECT_EQ(outcome("DELETE FROM SALES.ORDHDR").rows, 2u);
}

TEST_F(CatalogHost, ProceduresAreListedWithTheirParametersAndResultColumns)
{
    using namespace kvotext;
    Rows procedures = rows(ProcProcedures, {{ProcParamProcOwner, "KVDEMO"}, {ProcParamProcName, "%"}});
    ASSERT_EQ(procedures.size(), 2u);
    EXPECT_EQ(procedures[0], (std::vector<std::string>{"KVHOST", "KVDEMO", "CUSTOMER_ORDERS", "1", "0", "1", "<null>", "1"}));
    EXPECT_EQ(procedures[1].at(2) + " " + procedures[1].at(4), "ORDER_TOTAL 1");
    EXPECT_TRUE(rows(ProcProcedures, {{ProcParamProcOwner, "SALES"}}).empty());

    Rows columns = rows(ProcProcedureColumns, {{ProcParamProcOwner, "KVDEMO"}, {ProcParamProcName, "%"},
                                               {ProcParamColumn, "%"}});
    std::vector<std::string> listed;
    for (const auto& r : columns)
        listed.push_back(r.at(2) + "." + r.at(3) + ":" + r.at(4) + ":" + r.at(6));
    EXPECT_EQ(listed, (std::vector<std::string>{"CUSTOMER_ORDERS.CUSTNO:1:INTEGER", "CUSTOMER_ORDERS.ORDERNO:3:INTEGER",
                                                "CUSTOMER_ORDERS.ITEMNO:3:INTEGER", "CUSTOMER_ORDERS.QUANTITY:3:INTEGER",
                                                "CUSTOMER_ORDERS.ORDERDATE:3:DATE", "ORDER_TOTAL.CUSTNO:1:INTEGER",
                                                "ORDER_TOTAL.TOTAL:4:DECIMAL"}));
}

// SQLite attaches only ten databases to a connection; a job keeps working
// past that many libraries, including one whose cursor stays open meanwhile.
TEST_F(CatalogHost, AJobWorksWithMoreLibrariesThanSqliteAttachesAtOnce)
{
    using namespace kvotext;
    auto library = [](int i) { return std::string(i < 10 ? "LIB0" : "LIB") + std::to_string(i); };
    // Rows a query finds, through a cursor on statement 3; -1 when it fails.
    auto count = [&](const std::string& sql) {
        if (sqlEntries(send(19, Body().u16(3).text(sql).u16(0).u16(2)).back()).at(0).sqlcode != 0)
            return -1;
        std::vector<Item> open = send(20, Body().u16(3).u16(4).u16(0));
        return rowsIn(open) + (endsData(open) ? 0 : rowsIn(send(21, Body().u16(3).u32(100).u16(0))));
    };
    for (int i = 1; i <= 15; ++i) {
        ASSERT_EQ(firstHostMessageId(send(18, Body().text("CRTLIB " + library(i)))), "CPC2102") << i;
        run("CREATE TABLE " + library(i) + ".T (N INTEGER)");
        run("INSERT INTO " + library(i) + ".T VALUES (" + std::to_string(i) + ")");
        if (i == 1) {
            // An open cursor on statement 4 keeps its library through all the rest.
            // Two rows, so that the cursor stays open after its open.
            send(19, Body().u16(4).text("SELECT N FROM LIB01.T UNION ALL SELECT N FROM LIB01.T").u16(0).u16(2));
            send(20, Body().u16(4).u16(4).u16(0));
        }
    }
    std::vector<Item> held = send(21, Body().u16(4).u32(100).u16(0));
    EXPECT_NE(find(held, 0x0406), nullptr);
    for (int i = 15; i >= 1; --i)
        EXPECT_EQ(count("SELECT N FROM " + library(i) + ".T WHERE N = " + std::to_string(i)), 1) << library(i);
    EXPECT_EQ(count("SELECT A.N FROM LIB02.T A JOIN LIB14.T B ON B.N = A.N + 12 JOIN SALES.CUSTMAST C ON 1 = 1"), 0);

    // More libraries in one statement than can be attached together: the
    // host's resource-limit error, never an error without a message.
    std::string wide = "SELECT * FROM LIB01.T";
    for (int i = 2; i <= 12; ++i)
        wide += ", " + library(i) + ".T";
    SqlEntry refused = outcome(wide);
    EXPECT_EQ(refused.sqlcode, -904);
    EXPECT_EQ(refused.messageId, "SQL0904");
    EXPECT_EQ(refused.text, "Resource limit exceeded.");

    std::vector<std::string> listed;
    for (const auto& row : rows(ProcTables, {{ProcParamOwner, "LIB%"}, {ProcParamTable, "T"}}))
        listed.push_back(row.at(1) + "." + row.at(2));
    ASSERT_EQ(listed.size(), 15u);
    EXPECT_EQ(listed.front() + " " + listed.back(), "LIB01.T LIB15.T");
    EXPECT_EQ(column(rows(ProcColumns, {{ProcParamOwner, "LIB07"}, {ProcParamTable, "T"}}), 4),
              (std::vector<std::string>{"N"}));
}

// SP_CATALOG_STILL_CURRENT tells a client its lists are current when they
// are not: a server not started for tests has no such procedure, and one
// that is tells it only to the caller's own job.
TEST_F(CatalogHost, ListsAreForcedCurrentOnlyOnATestServerAndOnlyForTheCallersJob)
{
    using namespace kvotext;
    auto force = [](SignedOnClient& on, const char* count) { return on.call("SP_CATALOG_STILL_CURRENT", {count}); };
    Args tables = {{ProcParamOwner, "SALES"}, {ProcParamTablesToken, "KV-NOT-THE-TOKEN"}};
    std::vector<Item> refused = force(*client, "5");
    ASSERT_FALSE(sqlEntries(refused.back()).empty());
    EXPECT_EQ(sqlEntries(refused.back()).at(0).sqlcode, -440);
    EXPECT_EQ(rows(ProcTables, tables).size(), 3u) << "nothing was forced";

    client.reset();
    host.emplace(data.path(), std::vector<std::string>{"--for-tests"});
    client.emplace(host->port(), "tester");
    SignedOnClient other(host->port(), "tester");
    EXPECT_EQ(resultRows(force(other, "5")).at(0).at(0), "5");
    EXPECT_EQ(rows(ProcTables, tables).size(), 3u) << "another job's lists are its own";
    force(*client, "1");
    EXPECT_EQ(firstHostMessageId(call(ProcTables, tables)), "SQL9301");
    EXPECT_EQ(rows(ProcTables, tables).size(), 3u);
}

// LABEL ON COLUMN in both forms and both of its kinds: the column lists show
// the text and the heading's lines of 20; a refused statement keeps every
// label, a rollback takes them back, and a table made again has none.
TEST_F(CatalogHost, ColumnLabelsShowAsTextAndHeadings)
{
    using namespace kvotext;
    run("LABEL ON COLUMN SALES.CUSTMAST(CUSTNO TEXT IS 'It''s the number',CUSTNAME TEXT IS 'Name')");
    run("LABEL ON COLUMN SALES.CUSTMAST(CUSTNO IS 'Customer            number',CUSTNAME IS 'Name')");
    run("LABEL ON COLUMN SALES/CUSTMAST.REGION TEXT IS 'Sales region'");
    const std::string tooLong(51, 'x');
    const struct {
        std::string sql;
        int32_t sqlcode;
    } refused[] = {
        {"LABEL ON COLUMN SALES.CUSTMAST(CUSTNAME TEXT IS 'Changed', NOSUCH TEXT IS 'x')", -205},
        {"LABEL ON COLUMN SALES.NOSUCH(A TEXT IS 'x')", -204},
        {"LABEL ON COLUMN SALES.CUSTMAST(CUSTNAME TEXT IS 'Changed', REGION TEXT IS '" + tooLong + "')", -102},
        {"LABEL ON COLUMN SALES.CUSTMAST(CUSTNAME IS '" + tooLong + tooLong.substr(0, 10) + "')", -102},
        {"LABEL ON COLUMN SALES.CUSTMAST(CUSTNAME TEXT 'Changed')", -104},
        {"LABEL ON COLUMN SALES.CUSTMAST", -104},
    };
    for (const auto& r : refused)
        EXPECT_EQ(outcome(r.sql).sqlcode, r.sqlcode) << r.sql;
    send(10, Body().text("AUTOCOMMIT").u16(0));
    run("LABEL ON COLUMN SALES.CUSTMAST(CUSTNAME TEXT IS 'Held')");
    send(8, Body().u16(1));
    run("LABEL ON COLUMN SALES.CUSTMAST(REGION IS 'Region')");
    send(7, Body().u16(1));

    std::vector<std::string> listed;
    for (const auto& row : rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "CUSTMAST"}}))
        listed.push_back(row.at(3) + ":" + row.at(11) + ":" + row.at(18) + ":" + row.at(19));
    EXPECT_EQ(listed, (std::vector<std::string>{"CUSTNO:It's the number:Customer number:It's the number",
                                                "CUSTNAME:Name:Name:Name", "REGION:Sales region:Region:Sales region"}));

    run("CREATE TABLE SALES.AGAIN (A INTEGER)");
    run("LABEL ON COLUMN SALES.AGAIN.A TEXT IS 'First'");
    run("DROP TABLE SALES.AGAIN");
    run("CREATE TABLE SALES.AGAIN (A INTEGER)");
    EXPECT_EQ(rows(ProcColumns, {{ProcParamOwner, "SALES"}, {ProcParamTable, "AGAIN"}}).at(0).at(11), "<null>");
}

// The privilege list gives the user's own privileges and, for a table whose
// grants changed, every other grantee's; a rollback takes a grant back.
TEST_F(CatalogHost, GrantsAreListedByGrantee)
{
    using namespace kvotext;
    run("CREATE TABLE SALES.G (A INTEGER)");
    run("REVOKE ALL ON SALES.G FROM PUBLIC");
    run("GRANT SELECT,INSERT ON TABLE SALES.G TO PUBLIC WITH GRANT OPTION");
    send(10, Body().text("AUTOCOMMIT").u16(0));
    run("GRANT ALL ON SALES.G TO PUBLIC");
    send(8, Body().u16(1));
    const struct {
        const char* sql;
        int32_t sqlcode;
    } refused[] = {
        {"GRANT SELECT ON SALES.NOSUCH TO PUBLIC", -204},
        {"GRANT SELECT ON SALES.G TO NOSUCH", -204},
        {"GRANT SELECT ON SALES.G TO", -104},
        {"GRANT UPDATE(A) ON SALES.G TO PUBLIC", -104},
        {"REVOKE SELECT ON SALES.G TO PUBLIC", -104},
    };
    for (const auto& r : refused)
        EXPECT_EQ(outcome(r.sql).sqlcode, r.sqlcode) << r.sql;
    std::vector<std::string> listed;
    for (const auto& row : rows(ProcTablePrivileges, {{ProcParamOwner, "SALES"}, {ProcParamTable, "G"}}))
        listed.push_back(row.at(3) + ">" + row.at(4) + ":" + row.at(5) + ":" + row.at(6));
    EXPECT_EQ(listed, (std::vector<std::string>{"SALES>TESTER:SELECT:YES", "SALES>TESTER:INSERT:YES",
                                                "SALES>TESTER:UPDATE:YES", "SALES>TESTER:DELETE:YES",
                                                "SALES>TESTER:REFERENCES:YES", "TESTER>PUBLIC:INSERT:YES",
                                                "TESTER>PUBLIC:SELECT:YES"}));
}
