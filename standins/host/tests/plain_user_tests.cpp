// A user without authority (PLAIN) against the host on the raw wire: a row
// rule on SEC.T (OWNER = 'PLAIN'), its column SECRET and the table SEC.HID
// excluded. Every way round them (views, a client's parse tree, conflict
// clauses, a schema changed under a prepared statement, procedures) is
// restricted or refused, and what needs more than the user has is refused.
#include "host_client.h"
#include "kvo_texts.h"
#include "reply_rows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>

using namespace kvhost_test;

namespace plainuser {

using Args = std::vector<std::optional<std::string>>;
const std::optional<std::string> kNull;

// The first column of a query over the library SEC as its own file holds it
// (attached under its name: its views name their tables with it).
std::string secFileRows(const std::string& folder, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    const std::string attach = "ATTACH 'file:" + folder + "/SEC.db?mode=ro' AS SEC";
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out += (out.empty() ? "" : ",") + std::string(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

class User {
public:
    User(uint16_t port, const std::string& user) : c(port)
    {
        std::vector<Item> items = c.exchange(request(15, next++, initializeBody(user, "secret")));
        signedOn = find(items, 0x0404) != nullptr;
        if (!signedOn) ADD_FAILURE() << user << " " << firstHostMessageId(items) << " " << items.size();
    }
    std::vector<Item> send(uint16_t kind, const Body& body) { return c.exchange(request(kind, next++, body.bytes)); }
    std::vector<Item> call(const std::string& name, const Args& args)
    {
        Body b;
        b.text("").text("").text(name).u16(1).u16(static_cast<uint16_t>(args.size()));
        for (const auto& value : args) {
            b.text("").u16(value ? 0 : 0xFFFF);
            if (value)
                b.text(*value);
            else
                b.u16(0);
        }
        return send(12, b);
    }
    int32_t code(const std::vector<Item>& items) { return sqlEntries(items.back()).at(0).sqlcode; }
    // Prepares and runs a statement without result rows: "SQLnnnn" when
    // refused, else the rows it changed.
    std::string change(const std::string& sql, const std::vector<uint8_t>& tree = treeOfNone())
    {
        SqlEntry e = sqlEntries(send(2, Body().u16(0xFFFF).text(sql).raw(tree)).back()).at(0);
        if (e.sqlcode >= 0)
            e = sqlEntries(send(6, Body().u16(0xFFFF).u16(0)).back()).at(0);
        return e.sqlcode < 0 ? "SQL" + std::to_string(-e.sqlcode) : std::to_string(e.rows);
    }
    // Prepares statement 3 (with the parse tree given): "" or "SQLnnnn".
    std::string prepare(const std::string& sql, const std::vector<uint8_t>& tree = treeOfNone())
    {
        const int32_t sqlcode = code(send(19, Body().u16(3).text(sql).raw(tree)));
        return sqlcode < 0 ? "SQL" + std::to_string(-sqlcode) : "";
    }
    // Opens statement 3: the number of its rows, or "SQLnnnn" when refused.
    std::string open()
    {
        std::vector<Item> opened = send(20, Body().u16(3).u16(4).u16(0));
        const int32_t sqlcode = code(opened);
        if (sqlcode < 0)
            return "SQL" + std::to_string(-sqlcode);
        if (endsData(opened))
            return std::to_string(rowsIn(opened));
        // An error met while the rows are read comes with the fetch.
        std::vector<Item> fetched = send(21, Body().u16(3).u32(100).u16(0));
        const Item* entries = find(fetched, 0x0403);
        const int32_t fetchCode = entries && !sqlEntries(*entries).empty() ? sqlEntries(*entries).at(0).sqlcode : 0;
        if (fetchCode < 0)
            return "SQL" + std::to_string(-fetchCode);
        return std::to_string(rowsIn(opened) + rowsIn(fetched));
    }
    std::string read(const std::string& sql, const std::vector<uint8_t>& tree = treeOfNone())
    {
        const std::string refused = prepare(sql, tree);
        return refused.empty() ? open() : refused;
    }
    std::string command(const std::string& text) { return firstHostMessageId(send(18, Body().text(text))); }
    static std::vector<uint8_t> treeOfNone() { return Body().u16(0).u16(2).bytes; }

    RawConnection c;
    uint32_t next = 1;
    bool signedOn = false;
};

// A client's parse tree that covers only the first `length` characters of
// the text, naming SEC.T once: what a lying client may send with a prepare.
std::vector<uint8_t> treeOfFirst(uint16_t length)
{
    Body b;
    b.u16(2);
    b.u16(static_cast<uint16_t>(591)).u16(0).u16(0).u16(0xFFFF).u16(1);
    b.u16(static_cast<uint16_t>(-35)).u16(0).u16(length).u16(0xFFFF).u16(0xFFFF);
    Body list;
    list.u16(1).u16(0).u16(static_cast<uint16_t>(10 + 1 + 3)).text("T").text("SEC").text("").text("");
    return b.u16(static_cast<uint16_t>(2 + list.bytes.size())).raw(list.bytes).bytes;
}

class PlainUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.emplace(data.path(), std::vector<std::string>{
                                      "--user", "admin:secret", "--user", "seca:secret", "--user", "plain:secret",
                                      "--special-authority", "admin:*ALLOBJ *SECADM", "--special-authority",
                                      "seca:*SECADM", "--demo-catalog"});
        admin.emplace(host->port(), "admin");
        ASSERT_TRUE(admin->signedOn);
        ASSERT_EQ(admin->command("CRTLIB SEC"), "CPC2102");
        for (const char* sql :
             {"CREATE TABLE SEC.T (ID INTEGER PRIMARY KEY, OWNER CHAR(10), A VARCHAR(10), SECRET VARCHAR(10))",
              "INSERT INTO SEC.T VALUES (1, 'PLAIN', 'MINE', 'S1')", "INSERT INTO SEC.T VALUES (2, 'OTHER', 'THEIRS', 'S2')",
              "CREATE TABLE SEC.HID (X INTEGER)", "INSERT INTO SEC.HID VALUES (7)",
              "CREATE VIEW SEC.ADMV AS SELECT A FROM SEC.T", "CREATE VIEW SEC.ADMV2 AS SELECT A FROM SEC.ADMV"})
            ASSERT_NE(admin->change(sql).rfind("SQL", 0), 0u) << sql;
        // The views exist before the rights are set: they name T as well.
        ASSERT_EQ(admin->code(admin->call("SP_UPDATE_ROWPRIV",
                                          {kNull, kNull, "T", "SEC", kNull, "OWNER = 'PLAIN'", "PLAIN"})),
                  0);
        ASSERT_EQ(admin->code(admin->call("SP_UPDATE_COLPRIV",
                                          {kNull, kNull, "T", "SEC", kNull, "SECRET (EXCLUDE)", "PLAIN"})),
                  0);
        ASSERT_EQ(admin->code(admin->call("SP_UPDATE_TABPRIV", {kNull, kNull, "SEC", kNull, "HID (EXCLUDE)", "PLAIN"})),
                  0);
        plain.emplace(host->port(), "plain");
        ASSERT_TRUE(plain->signedOn);
    }
    std::string secRows(const std::string& sql) { return secFileRows(data.path(), sql); }

    TempFolder data;
    std::optional<HostProcess> host;
    std::optional<User> admin, plain;
};

// A table and a column named past ten characters are secured and ruled by
// the system names the catalog lists give them; an alias naming another
// table of the library is refused, one for the long table by its system
// name taken.
TEST_F(PlainUser, LongNamesAreSecuredByTheirSystemNamesAndAliasesHideNoTable)
{
    for (const char* sql : {"CREATE TABLE SEC.LONGTABLE01 (ID INTEGER, OWNER CHAR(10), LONGCOLUMN1 VARCHAR(10))",
                            "INSERT INTO SEC.LONGTABLE01 VALUES (1, 'PLAIN', 'x')",
                            "INSERT INTO SEC.LONGTABLE01 VALUES (2, 'OTHER', 'y')"})
        ASSERT_NE(admin->change(sql).rfind("SQL", 0), 0u) << sql;
    const Rows listed = resultRows(admin->call("SP_CACHE_TABLES", {"LONGTABLE01", "SEC", kNull, "%", kNull}));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].at(6), "LONGT00001");
    EXPECT_EQ(admin->code(admin->call("SP_UPDATE_COLPRIV",
                                      {kNull, kNull, "LONGT00001", "SEC", kNull, "LONGC00001 (EXCLUDE)", "PLAIN"})),
              0);
    EXPECT_EQ(admin->code(admin->call("SP_UPDATE_ROWPRIV",
                                      {kNull, kNull, "LONGT00001", "SEC", kNull, "OWNER = 'PLAIN'", "PLAIN"})),
              0);
    EXPECT_EQ(plain->read("SELECT ID FROM SEC.LONGTABLE01"), "1");
    EXPECT_EQ(plain->read("SELECT LONGCOLUMN1 FROM SEC.LONGTABLE01"), "SQL551");

    const auto alias = [&](const char* table, const char* name) {
        return admin->code(admin->call("SP_UPDATE_TABALIAS", {kNull, "SEC", table, "ENU", name, ""}));
    };
    EXPECT_EQ(alias("HID", "T"), -601);
    EXPECT_EQ(alias("HID", "ADMV"), -601);
    EXPECT_EQ(alias("HID", "LONGT00001"), -601);
    EXPECT_EQ(alias("LONGT00001", "LONGALIAS"), 0);
    EXPECT_EQ(alias("HID", "LONGALIAS"), -803);
    EXPECT_EQ(alias("HID", "HIDDEN"), 0);
}

// An administrator's change of the privilege tables whose commit was refused
// (another job reads them) holds the product's library: its rules and
// privileges cannot be read, so PLAIN's statements are refused on the
// connection it had and on a new one, and after the rollback they are
// restricted as before.
TEST_F(PlainUser, ALockedLibraryOfRulesRefusesStatementsUntilItIsReadWhole)
{
    const std::string path = data.path() + "/KESTROVA.db";
    sqlite3 *reader = nullptr, *writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT COUNT(*) FROM KVFILSEC", -1, &read, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN; DELETE FROM KVROWSEC; DELETE FROM KVFILSEC; DELETE FROM KVCOLSEC",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_BUSY);

    // Each refusal waits out the library's bound first: three statements.
    User fresh(host->port(), "plain");
    EXPECT_EQ(plain->read("SELECT A FROM SEC.T"), "SQL913");
    EXPECT_EQ(plain->read("SELECT X FROM SEC.HID"), "SQL913");
    EXPECT_EQ(fresh.read("SELECT A FROM SEC.T"), "SQL913");

    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(read);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    sqlite3_close(reader);
    for (User* user : {&*plain, &fresh}) {
        EXPECT_EQ(user->read("SELECT A FROM SEC.T"), "1");
        EXPECT_EQ(user->read("SELECT X FROM SEC.HID"), "SQL551");
    }
}

// Every read of the ruled table, through any view at any depth and beside a
// plain reference of it, gives PLAIN's one row only (rows counted); the
// hidden table and the excluded column are refused.
TEST_F(PlainUser, ViewsSubSelectsAndUnionsReadOnlyTheRowsTheRuleLets)
{
    ASSERT_EQ(plain->change("CREATE VIEW SEC.OWNV AS SELECT A FROM SEC.T"), "0");
    const struct {
        const char* sql;
        const char* want;
    } cases[] = {
        {"SELECT A FROM SEC.T", "1"},
        {"SELECT A FROM SEC.ADMV WHERE EXISTS (SELECT 1 FROM SEC.T)", "1"},
        {"SELECT A FROM SEC.ADMV WHERE A = 'THEIRS' AND EXISTS (SELECT 1 FROM SEC.T)", "0"},
        {"SELECT A FROM SEC.ADMV UNION SELECT A FROM SEC.T", "1"},
        {"SELECT V.A FROM SEC.ADMV V JOIN SEC.T T ON T.ID = 1", "1"},
        {"SELECT A FROM SEC.ADMV2 WHERE A IN (SELECT A FROM SEC.T) OR 1 = 1", "1"},
        {"SELECT A FROM SEC.OWNV WHERE EXISTS (SELECT 1 FROM SEC.T)", "1"},
        {"SELECT O.A FROM SEC.OWNV O, SEC.ADMV2 V", "1"},
        {"SELECT SECRET FROM SEC.T", "SQL551"},
        {"SELECT X FROM SEC.HID", "SQL551"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plain->read(c.sql), c.want) << c.sql;
}

// A rule on the row id key alone (INTEGER PRIMARY KEY): reads of the key
// only, of no column and counts give PLAIN's row, as other columns do.
TEST_F(PlainUser, ARuleOnTheKeyAloneRestrictsReadsOfTheKeyAndCounts)
{
    for (const char* sql : {"CREATE TABLE SEC.K (ID INTEGER PRIMARY KEY, A VARCHAR(10))",
                            "INSERT INTO SEC.K VALUES (1, 'MINE')", "INSERT INTO SEC.K VALUES (2, 'THEIRS')"})
        ASSERT_NE(admin->change(sql).rfind("SQL", 0), 0u) << sql;
    ASSERT_EQ(admin->code(admin->call("SP_UPDATE_ROWPRIV", {kNull, kNull, "K", "SEC", kNull, "ID = 1", "PLAIN"})), 0);
    for (const char* sql : {"SELECT ID FROM SEC.K", "SELECT 1 FROM SEC.K", "SELECT A FROM SEC.K",
                            "SELECT COUNT(*) FROM SEC.K HAVING COUNT(*) = 1", "SELECT L.ID FROM SEC.K K, SEC.K L",
                            "SELECT ID FROM SEC.T WHERE EXISTS (SELECT 1 FROM SEC.K WHERE K.ID = T.ID)"})
        EXPECT_EQ(plain->read(sql), "1") << sql;
}

// A parse tree the client made is no guide to what the statement reads or
// changes: the statement's own text is restricted.
TEST_F(PlainUser, AClientsParseTreeCoveringPartOfTheTextRestrictsNothingLess)
{
    const std::string both = "SELECT A FROM SEC.T UNION ALL SELECT A FROM SEC.T";
    EXPECT_EQ(plain->read(both, treeOfFirst(19)), "2");
    const std::string update = "UPDATE SEC.T SET A = 'X' WHERE 1 = 0 OR 1 = 1";
    EXPECT_EQ(plain->change(update, treeOfFirst(static_cast<uint16_t>(update.find("1 = 0") + 5))), "1");
    const std::string remove = "DELETE FROM SEC.T WHERE 1 = 0 OR 1 = 1";
    EXPECT_EQ(plain->change(remove, treeOfFirst(static_cast<uint16_t>(remove.find("1 = 0") + 5))), "1");
    EXPECT_EQ(secRows("SELECT A FROM SEC.T ORDER BY ID"), "THEIRS");
}

// The forms the host has not (SQLite's conflict clauses) are refused before
// they can replace or drop another's row.
TEST_F(PlainUser, ConflictClausesTheHostHasNotAreRefused)
{
    for (const char* sql : {"INSERT OR REPLACE INTO SEC.T (ID, OWNER, A) VALUES (2, 'PLAIN', 'X')",
                            "REPLACE INTO SEC.T (ID, OWNER, A) VALUES (2, 'PLAIN', 'X')",
                            "UPDATE OR REPLACE SEC.T SET ID = 2 WHERE ID = 1",
                            "INSERT INTO SEC.T (ID, OWNER, A) VALUES (2, 'PLAIN', 'X') ON CONFLICT DO NOTHING"})
        EXPECT_EQ(plain->change(sql), "SQL104") << sql;
    EXPECT_EQ(secRows("SELECT OWNER || A FROM SEC.T ORDER BY ID"), "PLAINMINE,OTHERTHEIRS");
}

// A statement prepared on PLAIN's own table is checked again when the name
// has meanwhile become a view over the excluded column.
TEST_F(PlainUser, AStatementWhoseTableChangedIsCheckedAgainBeforeItRuns)
{
    User second(host->port(), "plain");
    // Its restriction was made for a table without a rule: it is refused
    // (over the excluded column and over one PLAIN may read); prepared
    // again, it reads the rule's rows.
    for (const char* column : {"SECRET", "OWNER"}) {
        ASSERT_EQ(plain->change("CREATE TABLE SEC.PY (A VARCHAR(10))"), "0");
        ASSERT_EQ(plain->change("INSERT INTO SEC.PY VALUES ('OWN')"), "1");
        ASSERT_EQ(plain->prepare("SELECT A FROM SEC.PY"), "");
        ASSERT_EQ(second.change("DROP TABLE SEC.PY"), "0");
        ASSERT_EQ(second.change(std::string("CREATE VIEW SEC.PY AS SELECT ") + column + " AS A FROM SEC.T"), "0");
        EXPECT_EQ(plain->open(), "SQL551") << column;
        EXPECT_EQ(plain->read("SELECT A FROM SEC.PY"), column == std::string("OWNER") ? "1" : "SQL551");
        ASSERT_EQ(second.change("DROP VIEW SEC.PY"), "0");
    }
}

// A procedure reads its tables as its caller's statement would.
TEST_F(PlainUser, AProcedureReadsThroughTheCallersRowRule)
{
    ASSERT_EQ(admin->code(admin->call("SP_UPDATE_ROWPRIV",
                                      {kNull, kNull, "ORDERS", "KVDEMO", kNull, "CUSTNO = 1001", "PLAIN"})),
              0);
    EXPECT_EQ(rowsIn(plain->call("CUSTOMER_ORDERS", {"1002"})), 0);
    EXPECT_GT(rowsIn(plain->call("CUSTOMER_ORDERS", {"1001"})), 0);
    EXPECT_GT(rowsIn(admin->call("CUSTOMER_ORDERS", {"1002"})), 0);
}

// What needs more than a user's own authority: another's library, a profile
// with more special authorities, a member of the product's files.
TEST_F(PlainUser, ChangesBeyondTheUsersAuthorityAreRefused)
{
    ASSERT_EQ(admin->command("CRTLIB PAYROLL"), "CPC2102");
    ASSERT_EQ(admin->change("CREATE COLLECTION PAY2"), "0");
    EXPECT_EQ(plain->command("DLTLIB LIB(PAYROLL)"), "CPF2182");
    EXPECT_EQ(plain->change("DROP COLLECTION PAY2"), "SQL551");
    EXPECT_EQ(plain->change("DROP SCHEMA PAY2"), "SQL551");
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/PAYROLL.db"));
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/PAY2.db"));
    // A library of one's own goes; the all-object profile deletes any.
    ASSERT_EQ(plain->command("CRTLIB OWNLIB"), "CPC2102");
    EXPECT_EQ(plain->command("DLTLIB OWNLIB"), "CPC2194");
    EXPECT_EQ(admin->change("DROP COLLECTION PAY2"), "0");

    User seca(host->port(), "seca");
    EXPECT_EQ(seca.command("CHGUSRPRF USRPRF(ADMIN) PASSWORD(TAKEN1)"), "CPF2217");
    EXPECT_TRUE(User(host->port(), "admin").signedOn);
    EXPECT_EQ(seca.command("CHGUSRPRF USRPRF(PLAIN) TEXT('Plain user')"), "CPC2205");

    EXPECT_EQ(plain->command("ADDPFM FILE(KESTROVA/KVFILSEC) MBR(X)"), "CPF3203");
}

// Refusals name the object refused, never SQLite's own tables; the row
// count of the statistics is the rows the user may read.
TEST_F(PlainUser, RefusalsNameTheObjectAndStatisticsCountOnlyTheUsersRows)
{
    const struct {
        const char* sql;
        const char* text;
    } cases[] = {
        {"DROP TABLE SEC.HID", "Not authorized to object HID in SEC type *FILE."},
        {"CREATE TABLE KESTROVA.MINE (A INTEGER)", "Not authorized to object MINE in KESTROVA type *FILE."},
        {"DROP TABLE KESTROVA.KVFILSEC", "Not authorized to object KVFILSEC in KESTROVA type *FILE."},
        {"SELECT X FROM SEC.HV", "Not authorized to object HID in SEC type *FILE."},
    };
    admin->change("CREATE VIEW SEC.HV AS SELECT X FROM SEC.HID");
    for (const auto& c : cases) {
        SqlEntry e = sqlEntries(plain->send(2, Body().u16(0xFFFF).text(c.sql).u16(0).u16(2)).back()).at(0);
        if (e.sqlcode >= 0)
            e = sqlEntries(plain->send(6, Body().u16(0xFFFF).u16(0)).back()).at(0);
        EXPECT_LT(e.sqlcode, 0) << c.sql;
        EXPECT_EQ(e.text, c.text) << c.sql;
    }
    Body b;
    const std::pair<int, const char*> args[] = {{kvotext::ProcParamOwner, "SEC"}, {kvotext::ProcParamTable, "T"}};
    b.text("").text("QSYS").text(KvoTextById(kvotext::ProcStatistics)).u16(1).u16(2);
    for (const auto& [nameId, value] : args)
        b.text(KvoTextById(nameId)).u16(0).text(value);
    Rows stats = resultRows(plain->send(12, b));
    ASSERT_FALSE(stats.empty());
    EXPECT_EQ(stats[0].at(10), "1");
}

} // namespace plainuser
