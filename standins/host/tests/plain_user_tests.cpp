// A user without authority (PLAIN) against the host on the raw wire: a row
// rule on SEC.T (OWNER = 'PLAIN'), its column SECRET and the table SEC.HID
// excluded. Every way round them (views, a client's parse tree, conflict
// clauses, a schema changed under a prepared statement, procedures) is
// restricted or refused, and what needs more than the user has is refused.
#include "kvo_texts.h"
#include "plain_user_cases.h"
#include "reply_rows.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>

using namespace kvhost_test;

namespace plainuser {

using Args = CallArgs;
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

class User : public SignedOnClient {
public:
    User(uint16_t port, const std::string& user) : SignedOnClient(port, user, "secret")
    {
        signedOn = find(signOnReply, 0x0404) != nullptr;
        if (!signedOn) ADD_FAILURE() << user << " " << firstHostMessageId(signOnReply) << " " << signOnReply.size();
    }
    int32_t code(const std::vector<Item>& items) { return sqlEntries(items.back()).at(0).sqlcode; }
    // Prepares and runs a statement without result rows: "SQLnnnn" when
    // refused, else the rows it changed.
    std::string change(const std::string& sql, const std::vector<uint8_t>& tree = treeOfNone())
    {
        SqlEntry e = sqlEntries(send(2, Body().u16(0xFFFF).text(sql).raw(tree)).back()).at(0);
        if (e.sqlcode >= 0)
            e = sqlEntries(send(6, Body().u16(0xFFFF).u16(0)).back()).at(0);
        lastText = e.text;
        return e.sqlcode < 0 ? "SQL" + std::to_string(-e.sqlcode) : std::to_string(e.rows);
    }
    // Prepares statement 3 (with the parse tree given): "" or "SQLnnnn".
    std::string prepare(const std::string& sql, const std::vector<uint8_t>& tree = treeOfNone())
    {
        const SqlEntry e = sqlEntries(send(19, Body().u16(3).text(sql).raw(tree)).back()).at(0);
        lastText = e.text;
        return e.sqlcode < 0 ? "SQL" + std::to_string(-e.sqlcode) : "";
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
    static std::vector<uint8_t> treeOfNone() { return Body().u16(0).u16(2).bytes; }

    // One step of the shared table: its outcome in the table's words.
    std::string attempt(const Attempt& a)
    {
        switch (a.via) {
        case Via::Read: return read(a.text);
        case Via::Change: return change(a.text);
        case Via::Command: return command(a.text);
        case Via::Call: return procedure(ParseCall(a.text));
        case Via::Statistics: return statistics(a.text);
        }
        return "?";
    }
    std::string procedure(const CallText& call)
    {
        Args args;
        for (const auto& [given, text] : call.arguments)
            args.push_back(given ? std::optional<std::string>(text) : kNull);
        const size_t dot = call.name.find('.');
        std::vector<Item> items = this->call(call.name.substr(dot == std::string::npos ? 0 : dot + 1), args);
        lastText = sqlEntries(items.back()).at(0).text;
        return code(items) < 0 ? "SQL" + std::to_string(-code(items)) : std::to_string(rowsIn(items));
    }
    std::string statistics(const std::string& table)
    {
        const size_t dot = table.find('.');
        const std::pair<int, std::string> args[] = {{kvotext::ProcParamOwner, table.substr(0, dot)},
                                                    {kvotext::ProcParamTable, table.substr(dot + 1)}};
        Body b;
        b.text("").text("QSYS").text(KvoTextById(kvotext::ProcStatistics)).u16(1).u16(2);
        for (const auto& [nameId, value] : args)
            b.text(KvoTextById(nameId)).u16(0).text(value);
        Rows stats = resultRows(send(12, b));
        return stats.empty() ? "no rows" : stats[0].at(10);
    }

    bool signedOn = false;
    std::string lastText;  // the text of the last statement's SQL message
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
        host.emplace(data.path(), HostOptions());
        admin.emplace(host->port(), "admin");
        ASSERT_TRUE(admin->signedOn);
        plain.emplace(host->port(), "plain");
        ASSERT_TRUE(plain->signedOn);
        run(plainuser::SetUp());
    }
    // Runs the steps of the shared table, each by its user.
    void run(const std::vector<Attempt>& steps)
    {
        for (const Attempt& a : steps) {
            if (a.who == Who::Seca && !seca)
                seca.emplace(host->port(), "seca");
            User& user = a.who == Who::Admin ? *admin : a.who == Who::Plain ? *plain : *seca;
            user.lastText.clear();
            EXPECT_EQ(Judged(a, user.attempt(a)), a.want) << a.text << ": " << user.lastText;
            if (a.names) {
                EXPECT_NE(user.lastText.find(a.names), std::string::npos) << a.text << ": " << user.lastText;
            }
        }
    }
    std::string secRows(const std::string& sql) { return secFileRows(data.path(), sql); }

    TempFolder data;
    std::optional<HostProcess> host;
    std::optional<User> admin, plain, seca;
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

// The shared table's groups, each on a host just set up.
TEST_F(PlainUser, ViewsSubSelectsAndUnionsReadOnlyTheRowsTheRuleLets) { run(ViewsAndSubSelects()); }
TEST_F(PlainUser, ConflictClausesTheHostHasNotAreRefused)
{
    run(ConflictClauses());
    EXPECT_EQ(secRows("SELECT OWNER || A FROM SEC.T ORDER BY ID"), "PLAINMINE,OTHERTHEIRS");
}
TEST_F(PlainUser, ProceduresAndStatisticsGoByTheCallersRowRule) { run(ProceduresAndStatistics()); }
TEST_F(PlainUser, ChangesBeyondTheUsersAuthorityAreRefused)
{
    run(BeyondTheUsersAuthority());
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/PAYROLL.db"));
    EXPECT_TRUE(User(host->port(), "admin").signedOn);
}
TEST_F(PlainUser, RefusalsNameTheObjectNeverSqlitesTables) { run(RefusalsNameTheObject()); }
TEST_F(PlainUser, GrantsAndRevokesHoldForOtherUsers) { run(GrantsHoldForOtherUsers()); }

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

// A statement prepared on PLAIN's own table whose name has meanwhile become
// a view over the ruled table is prepared again under PLAIN's rules when its
// result column is as described (the rule's one row), and refused when the
// column changed or is one PLAIN may not read; prepared anew, it is as any.
TEST_F(PlainUser, AStatementWhoseTableChangedIsPreparedAgainUnderTheRules)
{
    User second(host->port(), "plain");
    const struct {
        const char* column;
        const char* open;
        const char* fresh;
    } cases[] = {{"A", "1", "1"}, {"OWNER", "SQL551", "1"}, {"SECRET", "SQL551", "SQL551"}};
    for (const auto& c : cases) {
        ASSERT_EQ(plain->change("CREATE TABLE SEC.PY (A VARCHAR(10))"), "0");
        ASSERT_EQ(plain->change("INSERT INTO SEC.PY VALUES ('OWN')"), "1");
        ASSERT_EQ(plain->prepare("SELECT A FROM SEC.PY"), "");
        ASSERT_EQ(second.change("DROP TABLE SEC.PY"), "0");
        ASSERT_EQ(second.change(std::string("CREATE VIEW SEC.PY AS SELECT ") + c.column + " AS A FROM SEC.T"), "0");
        EXPECT_EQ(plain->open(), c.open) << c.column;
        EXPECT_EQ(plain->read("SELECT A FROM SEC.PY"), c.fresh) << c.column;
        ASSERT_EQ(second.change("DROP VIEW SEC.PY"), "0");
    }
}

} // namespace plainuser
