// Statements on the host: transactions, SQL errors in the host's words,
// the host dialect on SQLite, fetch ends and the demo procedures.
#include "dialect.h"
#include "host_client.h"
#include "named_schemas.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kvhost_test;

namespace {

class Session {
public:
    explicit Session(uint16_t port) : c(port) { c.exchange(request(15, next++, initializeBody("tester"))); }
    std::vector<Item> send(uint16_t kind, const Body& body) { return c.exchange(request(kind, next++, body.bytes)); }
    std::vector<Item> prepare(int16_t number, const std::string& sql, uint16_t kind = 2)
    {
        return send(kind, Body().u16(static_cast<uint16_t>(number)).text(sql).u16(0).u16(2));
    }
    // The last SQL entry of running a statement without a cursor.
    SqlEntry run(const std::string& sql)
    {
        std::vector<Item> prepared = prepare(-1, sql);
        SqlEntry p = sqlEntries(prepared.back()).at(0);
        if (p.sqlcode < 0)
            return p;
        return sqlEntries(send(6, Body().u16(0xFFFF).u16(0)).back()).at(0);
    }
    // Rows of a query fetched in one block; -1 when it fails.
    int countRows(const std::string& sql)
    {
        if (sqlEntries(prepare(1, sql, 19).back()).at(0).sqlcode != 0)
            return -1;
        std::vector<Item> open = send(20, Body().u16(1).u16(4).u16(0));
        return rowsIn(open) + (endsData(open) ? 0 : rowsIn(send(21, Body().u16(1).u32(1000).u16(0))));
    }
    std::vector<Item> setShort(const std::string& name, uint16_t value) { return send(10, Body().text(name).u16(value)); }
    RawConnection c;
    uint32_t next = 1;
};

// A stored-procedure request: option word, names, 1, parameters (name, value; nullopt is null).
Body procedureBody(uint16_t option, const std::string& name,
                   const std::vector<std::pair<std::string, std::optional<std::string>>>& parameters)
{
    Body b;
    b.u16(option).text("").text("KVDEMO").text(name).u16(1).u16(static_cast<uint16_t>(parameters.size()));
    for (const auto& [parameter, value] : parameters) {
        b.text(parameter).u16(value ? 0 : 0xFFFF);
        if (value)
            b.text(*value);
        else
            b.u16(0);
    }
    return b;
}

} // namespace

TEST(HostStatements, HeldWorkIsRolledBackOrCommittedAndAutomaticCommitKeepsIt)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    Session other(host.port());
    ASSERT_EQ(s.run("CREATE TABLE KVDEMO.T (A INTEGER)").sqlcode, 0);

    s.setShort("AUTOCOMMIT", 0);
    EXPECT_EQ(s.run("INSERT INTO KVDEMO.T VALUES (1)").rows, 1u);
    EXPECT_EQ(sqlEntries(s.send(8, Body().u16(1)).back()).at(0).sqlcode, 0);
    EXPECT_EQ(s.countRows("SELECT A FROM KVDEMO.T"), 0);

    // A rollback ends a cursor that was reading the held work.
    s.run("INSERT INTO KVDEMO.T VALUES (2)");
    s.prepare(1, "SELECT A FROM KVDEMO.T", 19);
    s.send(20, Body().u16(1).u16(4).u16(0));
    s.send(8, Body().u16(1));
    EXPECT_EQ(sqlEntries(s.send(21, Body().u16(1).u32(5).u16(0)).back()).at(0).sqlcode, -501);

    s.run("INSERT INTO KVDEMO.T VALUES (2)");
    s.send(7, Body().u16(1));
    EXPECT_EQ(other.countRows("SELECT A FROM KVDEMO.T"), 1);

    // Turning automatic commit back on commits what is held; after that a
    // rollback has nothing to take back.
    s.run("INSERT INTO KVDEMO.T VALUES (3)");
    s.setShort("AUTOCOMMIT", 1);
    s.run("INSERT INTO KVDEMO.T VALUES (4)");
    s.send(8, Body().u16(1));
    EXPECT_EQ(other.countRows("SELECT A FROM KVDEMO.T"), 3);
}

TEST(HostStatements, UncommittedWorkIsLostWhenTheConnectionDrops)
{
    TempFolder data;
    HostProcess host(data.path());
    {
        Session s(host.port());
        s.run("CREATE TABLE KVDEMO.T (A INTEGER)");
        s.setShort("AUTOCOMMIT", 0);
        s.run("INSERT INTO KVDEMO.T VALUES (1)");
    }
    Session after(host.port());
    EXPECT_EQ(after.countRows("SELECT A FROM KVDEMO.T"), 0);
}

TEST(HostStatements, SqlErrorsCarryTheHostsCodesIdsAndTexts)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    struct Case {
        const char* sql;
        int32_t sqlcode;
        const char* state;
        const char* id;
        const char* textHas;
    } cases[] = {
        {"SELECT * FROM KVDEMO.NOTHERE", -204, "42704", "SQL0204", "NOTHERE in KVDEMO type *FILE not found."},
        {"SELECT NOPE FROM KVDEMO.ITEMS", -206, "42703", "SQL0206", "NOPE not found"},
        {"SELEKT 1", -104, "42601", "SQL0104", "Token SELEKT was not valid."},
        {"INSERT INTO KVDEMO.ITEMS VALUES (10, 'again', 1)", -803, "23505", "SQL0803", "Duplicate key"},
        {"INSERT INTO KVDEMO.ITEMS (ITEMNO) VALUES (99)", -407, "23502", "SQL0407", "DESCRIPTION"},
        {"CREATE TABLE KVDEMO.ITEMS (A INTEGER)", -601, "42710", "SQL0601", "ITEMS type *FILE already exists."},
        // Quoted names are shown whole, doubled quotes and all.
        {"SELECT * FROM KVDEMO.\"A\"\"B\"", -204, "42704", "SQL0204", "\"A\"\"B\" in KVDEMO type *FILE not found."},
        {"SELECT \"Q\"\"R\" FROM KVDEMO.ITEMS", -206, "42703", "SQL0206", "variable \"Q\"\"R\" not found."},
        {"CREATE TABLE KVDEMO.\"X\"\"Y\" (A INTEGER)", -601, "42710", "SQL0601", "\"X\"\"Y\" type *FILE already"},
        {"INSERT INTO KVDEMO.\"X\"\"Y\" VALUES (NULL)", -407, "23502", "SQL0407", "variable \"C\"\"D\"."},
    };
    ASSERT_EQ(s.run("CREATE TABLE KVDEMO.\"X\"\"Y\" (\"C\"\"D\" INTEGER NOT NULL)").sqlcode, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        SqlEntry e = s.run(c.sql);
        EXPECT_EQ(e.sqlcode, c.sqlcode);
        EXPECT_EQ(e.state, c.state);
        EXPECT_EQ(e.messageId, c.id);
        EXPECT_NE(e.text.find(c.textHas), std::string::npos) << e.text;
        for (const char* sqliteWord : {"no such", "constraint failed", "syntax error", "already exists:"})
            EXPECT_EQ(e.text.find(sqliteWord), std::string::npos) << e.text;
    }
}

TEST(HostStatements, HostDialectBecomesSqlite)
{
    struct Case {
        const char* host;
        const char* sqlite;
    } cases[] = {
        {"SELECT A FROM T FETCH FIRST 5 ROWS ONLY", "SELECT A FROM T LIMIT 5"},
        {"SELECT A FROM T FETCH FIRST ROW ONLY", "SELECT A FROM T LIMIT 1"},
        {"SELECT A FROM T FOR READ ONLY WITH UR", "SELECT A FROM T"},
        {"SELECT A FROM T FOR UPDATE OF A, B WITH CS", "SELECT A FROM T"},
        {"SELECT A FROM T OPTIMIZE FOR 20 ROWS", "SELECT A FROM T"},
        {"SELECT CURRENT DATE, current timestamp FROM T", "SELECT CURRENT_DATE, CURRENT_TIMESTAMP FROM T"},
        {"SELECT A CONCAT B, CONCAT(A, B) FROM T", "SELECT A || B, CONCAT(A, B) FROM T"},
        {"SELECT UCASE(A), VALUE(B, 0) FROM T", "SELECT UPPER(A), COALESCE(B, 0) FROM T"},
        // Quoted texts and names stay as they are, and so does a common table expression.
        {"SELECT 'FETCH FIRST 1 ROW ONLY', \"CURRENT DATE\" FROM T", "SELECT 'FETCH FIRST 1 ROW ONLY', \"CURRENT DATE\" FROM T"},
        {"WITH CS AS (SELECT 1) SELECT * FROM CS", "WITH CS AS (SELECT 1) SELECT * FROM CS"},
        {"SELECT 'it''s' FROM T WITH NC", "SELECT 'it''s' FROM T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvhost::toSqliteDialect(c.host), c.sqlite);

    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    EXPECT_EQ(s.countRows("SELECT NAME CONCAT ' ' CONCAT CITY, CURRENT DATE FROM KVDEMO.CUSTOMERS "
                          "ORDER BY CUSTNO FETCH FIRST 2 ROWS ONLY FOR READ ONLY WITH UR"),
              2);
}

TEST(HostStatements, TheLibrariesAStatementNamesAreFoundOutsideTextsAndComments)
{
    using Names = std::vector<std::string>;
    struct Case {
        const char* sql;
        Names named;
    } cases[] = {
        {"SELECT a.X FROM sales.T a JOIN \"Inv\" . \"T\" ON 1 = 1", {"A", "SALES", "INV"}},
        {"SELECT 'LIB1.T', 1.5, 2E3 FROM T -- OLD.T\n /* GONE.T */", {}},
        {"SELECT \"A\"\"B\".T, 'it''s X.' FROM Q#1.T", {"A\"B", "Q#1"}},
        {"SELECT * FROM L.T, L.U", {"L"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvhost::namedSchemas(c.sql), c.named) << c.sql;
}

// SQLite keeps any value in any column; the host refuses an INSERT or
// UPDATE whose value its column cannot hold, and stores nothing of it.
TEST(HostStatements, AValueItsColumnCannotHoldIsRefusedWhenWrittenAndNothingIsStored)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    struct Case {
        const char* type;
        const char* fits;
        const char* refused;
        int32_t sqlcode;
        const char* state;
    } cases[] = {
        {"SMALLINT", "-32768", "40000", -406, "22003"},
        {"INTEGER", "2147483647", "-2147483649", -406, "22003"},
        {"DECIMAL(5,2)", "-999.99", "1000", -406, "22003"},
        {"NUMERIC(31,5)", "12345.6789", "1E26", -406, "22003"},
        {"VARCHAR(5)", "'abcde'", "'abcdef'", -404, "22001"},
        {"CHAR(5)", "''", "'TOOLONGTEXT'", -404, "22001"},
        // The client reads no hour 24 back unchanged: refused, not kept.
        {"TIME", "'23:59:59'", "'24:00:00'", -181, "22007"},
        {"TIMESTAMP", "'2024-02-29 23:59:59'", "'2024-02-29 24:00:00'", -181, "22007"},
    };
    int table = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::string name = "KVDEMO.FIT" + std::to_string(table++);
        ASSERT_EQ(s.run("CREATE TABLE " + name + " (ID INTEGER, V " + c.type + ")").sqlcode, 0);
        ASSERT_EQ(s.run("INSERT INTO " + name + " VALUES (1, " + c.fits + ")").sqlcode, 0);
        for (std::string sql : {"INSERT INTO " + name + " VALUES (2, " + c.fits + "), (3, " + c.refused + ")",
                                "INSERT INTO " + name + " SELECT ID + 10, " + c.refused + " FROM " + name,
                                "UPDATE " + name + " SET V = " + c.refused + " WHERE ID = 1"}) {
            SqlEntry e = s.run(sql);
            EXPECT_EQ(e.sqlcode, c.sqlcode) << sql;
            EXPECT_EQ(e.state, c.state) << sql;
        }
        EXPECT_EQ(s.countRows("SELECT V FROM " + name + " WHERE ID = 1 AND V = " + c.fits), 1);
        EXPECT_EQ(s.countRows("SELECT V FROM " + name), 1);
    }

    // Parameter rows of one execute: the refused third stores none of them,
    // and the host names it a conversion error on a parameter.
    s.run("CREATE TABLE KVDEMO.P (V VARCHAR(5))");
    s.prepare(-2, "INSERT INTO KVDEMO.P VALUES (?)");
    Body exec;
    exec.u16(0xFFFE).u16(3);
    for (std::string value : {"a", "bb", "toolong"})
        exec.u16(static_cast<uint16_t>(6 + value.size())).u16(0).text(value);
    SqlEntry e = sqlEntries(s.send(6, exec).back()).at(0);
    EXPECT_EQ(e.messageId, "SQL0302");
    EXPECT_EQ(e.state, "22001");
    EXPECT_NE(e.text.find("Conversion error on host variable or parameter"), std::string::npos) << e.text;
    EXPECT_EQ(s.countRows("SELECT V FROM KVDEMO.P"), 0);

    // Under commitment control only the refused statement is taken back,
    // not the work held before it.
    s.setShort("AUTOCOMMIT", 0);
    EXPECT_EQ(s.run("INSERT INTO KVDEMO.P VALUES ('held')").rows, 1u);
    EXPECT_EQ(s.run("INSERT INTO KVDEMO.P VALUES ('toolong')").sqlcode, -404);
    EXPECT_EQ(sqlEntries(s.send(7, Body().u16(1)).back()).at(0).sqlcode, 0);
    EXPECT_EQ(s.countRows("SELECT V FROM KVDEMO.P WHERE V = 'held'"), 1);
}

// The host keeps a column to its declared type and nullability where SQLite
// would keep anything, and cuts the digits a number's column has no room
// for instead of rounding them.
TEST(HostStatements, ColumnsKeepTheirTypeAndNullabilityAndNumbersAreCut)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    ASSERT_EQ(s.run("CREATE TABLE KVDEMO.TY (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER, D DECIMAL(9,2), "
                    "M NUMERIC(5,0), C VARCHAR(10) NOT NULL DEFAULT 'x')")
                  .sqlcode,
              0);
    struct Case {
        const char* sql;
        int32_t sqlcode;
        const char* state;
    } refused[] = {
        {"INSERT INTO KVDEMO.TY (ID, N) VALUES (900, 'not a number')", -420, "22018"},
        {"INSERT INTO KVDEMO.TY (ID, D) VALUES (900, 'twelve')", -420, "22018"},
        {"INSERT INTO KVDEMO.TY (N, D) VALUES (1, 2)", -407, "23502"},
        {"INSERT INTO KVDEMO.TY DEFAULT VALUES", -407, "23502"},
        {"INSERT INTO KVDEMO.TY (ID, C) VALUES (900, NULL)", -407, "23502"},
    };
    for (const Case& c : refused) {
        SqlEntry e = s.run(c.sql);
        EXPECT_EQ(e.sqlcode, c.sqlcode) << c.sql << " " << e.text;
        EXPECT_EQ(e.state, c.state) << c.sql;
    }
    EXPECT_EQ(s.countRows("SELECT ID FROM KVDEMO.TY"), 0);

    ASSERT_EQ(s.run("INSERT INTO KVDEMO.TY (ID, N, D, M) VALUES (1, 2.7, 12.499, 99999.9), (2, -2.7, 12.495, -0.5)")
                  .sqlcode,
              0);
    EXPECT_EQ(s.countRows("SELECT ID FROM KVDEMO.TY WHERE ID = 1 AND N = 2 AND D = 12.49 AND M = 99999"), 1);
    EXPECT_EQ(s.countRows("SELECT ID FROM KVDEMO.TY WHERE ID = 2 AND N = -2 AND D = 12.49 AND M = 0"), 1);
    ASSERT_EQ(s.run("UPDATE KVDEMO.TY SET D = 0.999 WHERE ID = 1").sqlcode, 0);
    EXPECT_EQ(s.countRows("SELECT ID FROM KVDEMO.TY WHERE D = 0.99"), 1);
    EXPECT_EQ(s.countRows("SELECT ID FROM KVDEMO.TY"), 2);
}

// A client that sends a text for a marker the host described as a number
// gets the host's conversion error unless the text reads as a number.
TEST(HostStatements, ATextForANumericMarkerMustReadAsANumber)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    ASSERT_EQ(s.run("CREATE TABLE KVDEMO.N (V INTEGER)").sqlcode, 0);
    s.prepare(-2, "INSERT INTO KVDEMO.N VALUES (?)");
    // The client's own descriptor area: one nullable VARCHAR(10).
    Body area;
    area.u16(0xFFFE).u16(1).u16(4 + 18).u16(1).u16(18).u16(1).u16(449).u16(10).u16(0).u32(0).text("P1");
    ASSERT_EQ(sqlEntries(s.send(4, area).back()).at(0).sqlcode, 0);
    for (std::string value : {"abc", " 12 "}) {
        Body exec;
        exec.u16(0xFFFE).u16(1).u16(static_cast<uint16_t>(6 + value.size())).u16(0).text(value);
        SqlEntry e = sqlEntries(s.send(6, exec).back()).at(0);
        EXPECT_EQ(e.sqlcode, value == "abc" ? -420 : 0) << value;
        EXPECT_EQ(e.state, value == "abc" ? "22018" : "00000") << value;
    }
    EXPECT_EQ(s.countRows("SELECT V FROM KVDEMO.N WHERE V = 12"), 1);
}

// A value that got past the host (written into the library file by another
// program) is a mapping error when read, never a value cut or wrapped round.
TEST(HostStatements, AStoredValueItsColumnCannotHoldIsAMappingErrorWhenRead)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    ASSERT_EQ(s.run("CREATE TABLE KVDEMO.RAW (S SMALLINT, C CHAR(5), T TIME)").sqlcode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() + "/KVDEMO.db").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO RAW VALUES (1, 'a', '00:00:00'), (40000, 'a', '00:00:00'),"
                               " (1, 'TOOLONG', '00:00:00'), (1, 'a', '24:00:00')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    for (const char* where : {"S > 2", "LENGTH(C) > 5", "T = '24:00:00'"}) {
        SCOPED_TRACE(where);
        s.prepare(1, std::string("SELECT S, C, T FROM KVDEMO.RAW WHERE ") + where, 19);
        s.send(20, Body().u16(1).u16(4).u16(0));
        SqlEntry e = sqlEntries(s.send(21, Body().u16(1).u32(10).u16(0)).back()).at(0);
        EXPECT_EQ(e.sqlcode, -802);
        EXPECT_EQ(e.state, "22003");
        s.send(22, Body().u16(1));
    }
    EXPECT_EQ(s.countRows("SELECT S, C, T FROM KVDEMO.RAW WHERE S = 1 AND C = 'a' AND T = '00:00:00'"), 1);
}

// Object names past the host's limit of 128 characters are refused, the
// longest allowed is kept.
TEST(HostStatements, NamesPastTheHostsLimitAreRefused)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    const std::string longest(128, 'N'), tooLong(129, 'N');
    for (std::string sql : {"CREATE TABLE KVDEMO." + tooLong + " (A INTEGER)",
                            "CREATE TABLE KVDEMO.T (" + tooLong + " INTEGER)",
                            "CREATE VIEW KVDEMO." + tooLong + " AS SELECT 1 AS A",
                            "CREATE INDEX KVDEMO." + tooLong + " ON ITEMS (ITEMNO)"}) {
        SqlEntry e = s.run(sql);
        EXPECT_EQ(e.sqlcode, -107) << sql;
        EXPECT_EQ(e.state, "42622") << sql;
        EXPECT_EQ(e.messageId, "SQL0107") << sql;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() + "/KVDEMO.db").c_str(), &db), SQLITE_OK);
    int longNames = -1;
    auto count = [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = std::atoi(values[0]);
        return 0;
    };
    // Read from the file: a client may not read SQLite's own tables.
    sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master WHERE LENGTH(name) > 128", count, &longNames, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(longNames, 0);
    EXPECT_EQ(s.run("CREATE TABLE KVDEMO." + longest + " (" + longest + " INTEGER)").sqlcode, 0);
    EXPECT_EQ(s.run("ALTER TABLE KVDEMO." + longest + " ADD COLUMN " + tooLong + " INTEGER").sqlcode, -107);
    EXPECT_EQ(s.run("INSERT INTO KVDEMO." + longest + " VALUES (1)").rows, 1u);
}

// Blocks read ahead answer the fetch they were read for under its own
// request number; a fetch for another count gets the same rows in turn.
TEST(HostStatements, BlocksReadAheadKeepTheOrderOfTheRows)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    ASSERT_EQ(s.run("CREATE TABLE KVDEMO.F (N INTEGER)").sqlcode, 0);
    for (int n = 1; n <= 7; ++n)
        ASSERT_EQ(s.run("INSERT INTO KVDEMO.F VALUES (" + std::to_string(n) + ")").sqlcode, 0);
    s.prepare(1, "SELECT N FROM KVDEMO.F ORDER BY N", 19);
    EXPECT_EQ(rowsIn(s.send(20, Body().u16(1).u16(4).u16(0))), 0);
    // Row count, indicators a row, the indicators, then 4 bytes a row.
    auto values = [](const std::vector<Item>& reply) {
        std::vector<uint32_t> out;
        const Item* block = find(reply, 0x0406);
        for (uint16_t i = 0; block && i < be16(block->data.data()); ++i)
            out.push_back(be32(&block->data[4 + 2 * be16(block->data.data()) + 4 * i]));
        return out;
    };
    struct Step {
        uint32_t count;
        std::vector<uint32_t> rows;
        bool last;
    };
    // The end of data shows once the cursor ran dry.
    for (const Step& step : {Step{2, {1, 2}, false}, Step{2, {3, 4}, false}, Step{1, {5}, false},
                             Step{2, {6, 7}, false}, Step{2, {}, true}}) {
        uint32_t number = s.next;
        std::vector<Item> reply = s.send(21, Body().u16(1).u32(step.count).u16(0));
        EXPECT_EQ(values(reply), step.rows) << "request " << number;
        EXPECT_EQ(endsData(reply), step.last) << "request " << number;
        for (const Item& item : reply)
            EXPECT_EQ(item.value, number);
    }
}

TEST(HostStatements, SingleRowFetchesAndTheLastBlockEndTheData)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    s.prepare(1, "SELECT ITEMNO FROM KVDEMO.ITEMS ORDER BY ITEMNO", 19);
    s.send(20, Body().u16(1).u16(4).u16(0));
    // A count of -1 asks for one row at a time.
    std::vector<Item> one = s.send(5, Body().u16(1).u32(0xFFFFFFFF).u16(0));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].kind, 0x0401);
    // Exactly the rows that are left: the end of data shows once the cursor ran dry.
    std::vector<Item> two = s.send(21, Body().u16(1).u32(2).u16(0));
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(be16(two[0].data.data()), 2);
    std::vector<Item> end = s.send(21, Body().u16(1).u32(2).u16(0));
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(sqlEntries(end[0]).at(0).sqlcode, 100);

    // Releasing the statement (empty text, no tree, no references) ends it.
    EXPECT_EQ(sqlEntries(s.prepare(1, "", 19).back()).at(0).sqlcode, 0);
    EXPECT_EQ(sqlEntries(s.send(21, Body().u16(1).u32(2).u16(0)).back()).at(0).sqlcode, -501);
}

TEST(HostStatements, DemoProceduresGiveResultSetsAndOutputValues)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());

    // A plain call takes its rows in the reply.
    std::vector<Item> plain = s.send(12, Body().text("").text("KVDEMO").text("CUSTOMER_ORDERS").u16(1).u16(1)
                                             .text("CUSTNO").u16(0).text("1001"));
    ASSERT_NE(find(plain, 0x0400), nullptr);
    EXPECT_EQ(sqlEntries(plain.back()).at(0).rows, 2u);

    // An extended call describes and leaves the rows to fetches on its statement number.
    std::vector<Item> extended = s.send(24, procedureBody(201, "customer_orders", {{"CUSTNO", "1001"}}));
    ASSERT_NE(find(extended, 0x0400), nullptr);
    EXPECT_EQ(find(extended, 0x0401), nullptr);
    std::vector<Item> fetched = s.send(21, Body().u16(201).u32(50).u16(0));
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(be16(fetched[0].data.data()), 2);
    EXPECT_EQ(sqlEntries(fetched[1]).at(0).sqlcode, 100);

    // The output parameter comes back as the one result row: 2 x 389.50 + 129.00.
    std::vector<Item> total = s.send(12, Body().text("").text("").text("ORDER_TOTAL").u16(1).u16(2)
                                             .text("CUSTNO").u16(0).text("1001").text("TOTAL").u16(0xFFFF).u16(0));
    const Item* row = find(total, 0x0401);
    ASSERT_NE(row, nullptr);
    std::vector<uint8_t> packed(row->data.end() - 6, row->data.end());
    EXPECT_EQ(packed, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x90, 0x80, 0x0F}));

    // A prepare describes without rows; a wrong parameter count is refused.
    std::vector<Item> prepared = s.send(28, procedureBody(202, "ORDER_TOTAL", {{"", "1002"}, {"", std::nullopt}}));
    EXPECT_NE(find(prepared, 0x0400), nullptr);
    EXPECT_EQ(find(prepared, 0x0401), nullptr);
    SqlEntry refused = sqlEntries(s.send(24, procedureBody(203, "ORDER_TOTAL", {{"", "1002"}})).back()).at(0);
    EXPECT_EQ(refused.sqlcode, -440);
    EXPECT_EQ(refused.messageId, "SQL0440");
}

// The host types (code with the nullable bit) and lengths of the markers
// a prepare describes, and the bytes one row of them takes.
std::vector<std::pair<uint16_t, uint16_t>> markerFormat(const std::vector<Item>& prepared, size_t& row)
{
    std::vector<std::pair<uint16_t, uint16_t>> markers;
    const Item* format = find(prepared, 0x0407);
    if (!format)
        return markers;
    row = 2;
    size_t pos = 4;
    for (uint16_t i = 0; i < be16(&format->data[2]); ++i) {
        uint16_t type = be16(&format->data[pos + 4]), length = be16(&format->data[pos + 6]);
        markers.emplace_back(type, length);
        row += 2 + (type >> 1 == 448 >> 1 ? 2 : 0) + (type >> 1 == 496 >> 1 ? 4 : length);
        pos += 16 + be16(&format->data[pos + 14]);
    }
    return markers;
}

TEST(HostStatements, MarkersAreDescribedByWhatTheyMeetAndTextsShareTheRestOfTheRow)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    ASSERT_EQ(s.run("CREATE TABLE KVDEMO.T (A VARCHAR(20000), B INTEGER, C CHAR(10))").sqlcode, 0);
    ASSERT_EQ(s.run("CREATE TABLE KVDEMO.U (C INTEGER)").sqlcode, 0);
    using Markers = std::vector<std::pair<uint16_t, uint16_t>>;
    size_t row = 0;
    using Marker = std::pair<uint16_t, uint16_t>;
    const Marker a{449, 20000}, b{497, 0}, c{453, 10};
    struct Case {
        const char* sql;
        Markers markers;
    } cases[] = {
        {"INSERT INTO KVDEMO.T VALUES (?, ?, ?)", {a, b, c}},
        {"INSERT INTO KVDEMO.T (C, B) VALUES (?, 5 + ?)", {c, b}},
        {"UPDATE KVDEMO.T SET B = ? WHERE C = ?", {b, c}},
        {"UPDATE KVDEMO.T SET B = B * ? + 1", {b}},
        {"SELECT A FROM KVDEMO.T WHERE B BETWEEN ? AND ? OR ? < C OR B IN (?, ?)", {b, b, c, b, b}},
        // A subquery's names are its own tables' first.
        {"SELECT A FROM KVDEMO.T WHERE C = ? AND B IN (SELECT C FROM KVDEMO.U WHERE C = ?)", {c, b}},
        {"INSERT INTO KVDEMO.T (B) SELECT C FROM KVDEMO.U WHERE C = ?", {b}},
    };
    for (const Case& k : cases) {
        Markers got = markerFormat(s.prepare(-2, k.sql), row);
        ASSERT_EQ(got.size(), k.markers.size()) << k.sql;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, k.markers[i].first) << k.sql << " marker " << i;
            if (k.markers[i].second) {
                EXPECT_EQ(got[i].second, k.markers[i].second) << k.sql << " marker " << i;
            }
        }
    }
    // Markers the statement shows no type for are texts as long as one row
    // allows, beside the typed ones.
    Markers untyped = markerFormat(s.prepare(-2, "SELECT A FROM KVDEMO.T WHERE POSSTR(A, ?) > B AND B = ?"), row);
    ASSERT_EQ(untyped.size(), 2u);
    EXPECT_EQ(untyped[0].first, 449);
    EXPECT_LE(row, 32742u);
    EXPECT_GE(row, 32000u);
    // A text of 10,000 characters in the one marker goes in whole.
    s.prepare(-2, "INSERT INTO KVDEMO.T (A) VALUES (?)");
    std::string text(10000, 'k');
    Body exec;
    exec.u16(0xFFFE).u16(1).u16(static_cast<uint16_t>(2 + 2 + 2 + text.size())).u16(0).text(text);
    EXPECT_EQ(sqlEntries(s.send(6, exec).back()).at(0).rows, 1u);
    EXPECT_EQ(s.countRows("SELECT A FROM KVDEMO.T WHERE LENGTH(A) = 10000"), 1);
}

// A client that names a statement this job does not hold (one of an ended
// job, say) gets the host's error and the job goes on; SP_UNKNOWN_STATEMENTS
// lists every such request.
TEST(HostStatements, RequestsNamingNoStatementOfTheJobAreRefusedAndListed)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    struct Case {
        uint16_t kind;
        Body body;
        int32_t sqlcode;
    } cases[] = {
        {5, Body().u16(7).u32(1).u16(0), -501},
        {21, Body().u16(7).u32(10).u16(0), -501},
        {22, Body().u16(7), -501},
        {20, Body().u16(7).u16(4).u16(0), -518},
        {6, Body().u16(0xFFF9).u16(0), -518},
        // A release of nothing has nothing to do.
        {2, Body().u16(0xFFF8).text("").u16(0).u16(2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(sqlEntries(s.send(c.kind, c.body).back()).at(0).sqlcode, c.sqlcode);
    }
    EXPECT_EQ(s.countRows("SELECT ITEMNO FROM KVDEMO.ITEMS"), 3);
    std::vector<Item> listed = s.send(12, Body().text("").text("").text("SP_UNKNOWN_STATEMENTS").u16(1).u16(0));
    EXPECT_EQ(sqlEntries(listed.back()).at(0).rows, static_cast<uint32_t>(std::size(cases)));
}

// Host bytes 0x00 to 0x40 (every control byte and the blank) go into a text
// column and come back byte for byte; a 0x00 ends nothing.
TEST(HostStatements, ControlBytesAndTheBlankRoundTripByteForByte)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    ASSERT_EQ(s.run("CREATE TABLE KVDEMO.B (V VARCHAR(100))").sqlcode, 0);
    std::vector<uint8_t> bytes;
    for (int b = 0; b <= 0x40; ++b)
        bytes.push_back(static_cast<uint8_t>(b));
    s.prepare(-2, "INSERT INTO KVDEMO.B VALUES (?)");
    Body exec;
    exec.u16(0xFFFE).u16(1).u16(static_cast<uint16_t>(6 + bytes.size())).u16(0);
    exec.u16(static_cast<uint16_t>(bytes.size())).raw(bytes);
    ASSERT_EQ(sqlEntries(s.send(6, exec).back()).at(0).rows, 1u);
    s.prepare(1, "SELECT V FROM KVDEMO.B", 19);
    // The one row comes with the open: row length, the indicator, then the counted text.
    std::vector<Item> open = s.send(20, Body().u16(1).u16(4).u16(0));
    const Item* rows = find(open, 0x0401);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->data.size(), 6 + bytes.size());
    EXPECT_EQ(be16(&rows->data[4]), bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(rows->data.begin() + 6, rows->data.end()), bytes);
}

// A file has one member, of its own name: a reference to it runs as the
// file, any other member is not found.
TEST(HostStatements, ATableNameWithTheFilesOwnMemberRunsAndAnotherIsNotFound)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    const int customers = s.countRows("SELECT * FROM KVDEMO.CUSTOMERS");
    ASSERT_GT(customers, 0);
    for (const char* name : {"KVDEMO.CUSTOMERS:CUSTOMERS", "KVDEMO/CUSTOMERS:CUSTOMERS", "\"KVDEMO\".\"CUSTOMERS\":CUSTOMERS",
                             "KVDEMO.CUSTOMERS:\"CUSTOMERS\""})
        EXPECT_EQ(s.countRows(std::string("SELECT * FROM ") + name + " C WHERE C.CUSTNO > 0"), customers) << name;
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"KVDEMO.CUSTOMERS:OTHER", "OTHER in KVDEMO/CUSTOMERS type *MEM not found."},
        {"KVDEMO.CUSTOMERS:\"customers\"", "customers in KVDEMO/CUSTOMERS type *MEM not found."},
        {"CUSTOMERS:MBR1", "MBR1 in CUSTOMERS type *MEM not found."},
    };
    for (const auto& r : refused) {
        SqlEntry e = sqlEntries(s.prepare(1, std::string("SELECT * FROM ") + r.name, 19).back()).at(0);
        EXPECT_EQ(e.sqlcode, -204) << r.name;
        EXPECT_EQ(e.state, "42704") << r.name;
        EXPECT_EQ(e.text, r.message) << r.name;
    }
}
