// Statement rewriting over a real catalog cache filled from a small host
// catalog: long names in, system names out; select-all lists expanded; row
// conditions added to queries, UPDATE and DELETE; the update gate; the
// join and DISTINCT rules; a row condition that does not parse refusing
// the statement.
#include "catalog_fixture.h"
#include "sqlpsr.h"
#include "sqlrewrite.h"
#include "sqlrewrite_cache.h"

#include <gtest/gtest.h>

#include <strings.h>

using namespace cattest;

namespace {

// The host's catalog: answers the table and column procedures with the
// rows of the asked owner and table, as the server filters them.
class CatalogHost : public YCatalogServer {
public:
    // Both servers start with their column layouts and no rows; RunProcedure fills the one it
    // selects.
    CatalogHost() : tables_(kTablesResultColumns, {}), columns_(kColumnsResultColumns, {}) {}

    void AddTable(const std::string& owner, const std::string& listed, const std::string& system,
                  const std::string& condition = "", const std::string& flags = "")
    {
        Row row = TableRow(owner, listed, system, flags);
        // Column 13 of a table row carries the row condition, and an empty one means the table has
        // none.
        row[13] = condition;
        tableRows_.push_back(row);
    }
    // Columns are tied to their table by its system name, so those of CUSTOMER_MASTER are added
    // under CUSTMST.
    void AddColumn(const std::string& owner, const std::string& systemTable, const std::string& listed,
                   const std::string& system, const std::string& flags = "", bool mayJoin = true,
                   bool mayDistinct = true)
    {
        Row row = ColumnRow(owner, systemTable, listed, system, flags);
        // Columns 36 and 37 say whether the column may be joined and whether it may follow
        // DISTINCT.
        row[36] = mayJoin ? "Y" : "N";
        row[37] = mayDistinct ? "Y" : "N";
        columnRows_.push_back(row);
    }

    void SetAsync(bool) override {}
    // Procedure 845 asks for tables and any other number for columns. The choice stays in active_,
    // so the reply, description and fetch calls that follow read from the same server until the
    // next procedure runs.
    int RunProcedure(int32_t procedure, const Parameters& parameters) override
    {
        ++calls;
        active_ = procedure == 845 ? &tables_ : &columns_;
        // Rows left from an earlier request must go first, or they would be returned along with
        // the new matches.
        active_->rows.clear();
        for (const Row& row : procedure == 845 ? tableRows_ : columnRows_)
            if (Matches(row, parameters, procedure == 845))
                active_->rows.push_back(row);
        return active_->RunProcedure(procedure, parameters);
    }
    int ReadReply() override { return active_->ReadReply(); }
    bool ReplyConfirmsCache() const override { return false; }
    int16_t ResultColumns() override { return active_->ResultColumns(); }
    bool DescribeColumn(int16_t column, YCatalogColumn& description) override
    {
        return active_->DescribeColumn(column, description);
    }
    int Fetch() override { return active_->Fetch(); }
    const YRecord& CurrentRow() const override { return active_->CurrentRow(); }
    void CloseCursor() override { active_->CloseCursor(); }

    int calls = 0;

private:
    static std::string Parameter(const Parameters& parameters, int32_t id)
    {
        for (const auto& [name, value] : parameters)
            if (name == id)
                return value;
        // A parameter that was not sent acts as the wildcard and so filters nothing.
        return "%";
    }
    static bool Is(const Row& row, int column, const std::string& wanted)
    {
        // A column missing from the row matches no name; otherwise letter case is ignored.
        auto it = row.find(column);
        return it != row.end() && strcasecmp(it->second.c_str(), wanted.c_str()) == 0;
    }
    static bool Matches(const Row& row, const Parameters& parameters, bool tables)
    {
        std::string owner = Parameter(parameters, 881), table = Parameter(parameters, 882);
        // The library list is taken to hold every owner, which is enough because all tables here
        // are in MYLIB.
        bool ownerOk = owner == "%" || owner == "*LIBL" || Is(row, 2, owner);
        // A table can be asked for by either of two names; the second is in column 7 of a table
        // row but in column 31 of a column row.
        bool tableOk = table == "%" || Is(row, 3, table) || Is(row, tables ? 7 : 31, table);
        return ownerOk && tableOk;
    }

    ScriptedServer tables_;
    ScriptedServer columns_;
    // Set from the start so that the forwarding calls have a target before any procedure has run.
    // It points into this object, so a memberwise copy would go on using the original's servers.
    ScriptedServer* active_ = &tables_;
    std::vector<Row> tableRows_;
    std::vector<Row> columnRows_;
};

// MYLIB holds CUSTOMER_MASTER (system name CUSTMST, rows of region NORTH
// only), ORDERS (rows under 1000 only; AMOUNT may not follow DISTINCT, NOTE
// may not be joined), PLAIN without a condition, BROKEN whose condition
// does not parse, BREAKOUT whose condition would close its own
// parenthesis, HIDDEN, which the user may not use, SALES_YEARS, whose
// column's system name is a keyword, and QUOTES, whose column's system name
// holds a double quote.
void FillSales(CatalogHost& host)
{
    host.AddTable("MYLIB", "CUSTOMER_MASTER", "CUSTMST", "REGION = 'NORTH'");
    host.AddColumn("MYLIB", "CUSTMST", "CUSTOMER_NUMBER", "CUSNO");
    host.AddColumn("MYLIB", "CUSTMST", "CUSTOMER_NAME", "CUSNAM");
    host.AddColumn("MYLIB", "CUSTMST", "REGION", "REGION");
    host.AddTable("MYLIB", "ORDERS", "ORDERS", "AMOUNT < 1000");
    host.AddColumn("MYLIB", "ORDERS", "ORDER_NUMBER", "ORDNO");
    host.AddColumn("MYLIB", "ORDERS", "CUSNO", "CUSNO");
    host.AddColumn("MYLIB", "ORDERS", "AMOUNT", "AMOUNT", "", true, false);
    host.AddColumn("MYLIB", "ORDERS", "NOTE", "NOTE", "", false, true);
    host.AddTable("MYLIB", "PLAIN", "PLAIN");
    host.AddColumn("MYLIB", "PLAIN", "A", "A");
    // The flags differ from the usual only in the fourth place, an N, and with it the tests below
    // expect SECRET to be refused. HIDDEN carries the same flags on the table itself.
    host.AddColumn("MYLIB", "PLAIN", "SECRET", "SECRET", "YYYNYYY");
    host.AddTable("MYLIB", "BROKEN", "BROKEN", "REGION = ");
    host.AddColumn("MYLIB", "BROKEN", "REGION", "REGION");
    // Put between parentheses as it stands, this would read (REGION = 'N') OR (1 = 1) and let
    // every row through, so the condition has to parse by itself before it is added.
    host.AddTable("MYLIB", "BREAKOUT", "BREAKOUT", "REGION = 'N') OR (1 = 1");
    host.AddColumn("MYLIB", "BREAKOUT", "REGION", "REGION");
    host.AddTable("MYLIB", "HIDDEN", "HIDDEN", "", "YYYNYYY");
    host.AddColumn("MYLIB", "HIDDEN", "A", "A");
    host.AddTable("MYLIB", "SALES_YEARS", "SALYRS");
    host.AddColumn("MYLIB", "SALYRS", "YEAR_OF_SALE", "YEAR");
    host.AddTable("MYLIB", "QUOTES", "QUOTES");
    host.AddColumn("MYLIB", "QUOTES", "Q\"UOTE", "Q\"UOTE");
}

// What one statement came to: state is 0 when it was accepted, text is empty when it was refused,
// and each message is its number, a blank and its argument.
struct Rewritten {
    int state;
    std::string text;
    std::vector<std::string> messages;
};

class RewriteTest : public ::testing::Test {
protected:
    // The catalog's messages are recorded as they are raised, for instance "2224 SECRET". The host
    // is filled only in the body, which is early enough because no statement is rewritten before
    // the test itself runs.
    RewriteTest()
        : catalog_(SalesConnection(), &host_, folder_.File("QUSER32.CCF"), 4000000,
                   [this](int32_t id, const std::string& argument) {
                       messages_.push_back(std::to_string(id) + " " + argument);
                   }),
          rewriter_(catalog_)
    {
        FillSales(host_);
    }

    Rewritten Rewrite(const std::string& sql, bool updatesAllowed = true)
    {
        // A test runs many statements through one fixture, so messages of the previous statement
        // must not count for this one.
        messages_.clear();
        SqlPsr front;
        // The hook and both switches have to be in place before the assignment below, because that
        // assignment parses and rewrites the statement.
        front.setStatementHook(&rewriter_);
        front.setCatalogControls(true);
        front.setUpdatesAllowed(updatesAllowed);
        front = sql.c_str();
        // The first call only measures, and one more byte is added for the terminator. The second
        // returns the length written, which cuts the terminator off again; a refused statement
        // gives 0 and so an empty string.
        std::string text(size_t(front.getBuffSQL(nullptr, 0)) + 1, '\0');
        text.resize(size_t(front.getBuffSQL(text.data(), int(text.size()))));
        return {front.errorState(), text, messages_};
    }

    // The order of these members matters: the catalog is built with the folder's file and the
    // host's address, and the rewriter with the catalog, so each must come after what it uses and
    // is destroyed before it.
    TempFolder folder_;
    CatalogHost host_;
    std::vector<std::string> messages_;
    sqlrewrite::CacheCatalog catalog_;
    SqlRewriter rewriter_;
};

struct Case {
    const char* in;
    const char* out;
};

TEST_F(RewriteTest, LongNamesBecomeSystemNamesAndTablesGetTheirRowConditions)
{
    // The user's own condition is put in parentheses before the row condition is added with AND.
    // Without them the first case would read CUSNO = 5 OR REGION = 'X' AND REGION = 'NORTH', and
    // customer 5 would be shown from any region. Queries qualify the condition's columns with the
    // correlation or table name, while UPDATE and DELETE leave them bare. The star inside EXISTS
    // is not expanded.
    const Case cases[] = {
        {"SELECT CUSTOMER_NAME FROM CUSTOMER_MASTER WHERE CUSTOMER_NUMBER = 5 OR REGION = 'X'",
         "SELECT CUSTMST . CUSNAM FROM MYLIB/CUSTMST WHERE ( ( ( CUSTMST . CUSNO = 5 OR CUSTMST . REGION = 'X' ) ) "
         "AND ( ( CUSTMST . REGION = 'NORTH' ) ) ) FOR FETCH ONLY"},
        {"SELECT * FROM MYLIB.CUSTOMER_MASTER C",
         "SELECT C . CUSNO, C . CUSNAM, C . REGION FROM MYLIB/CUSTMST C WHERE ( ( C . REGION = 'NORTH' ) ) FOR FETCH ONLY"},
        {"SELECT C.*, O.AMOUNT FROM CUSTOMER_MASTER C, ORDERS O WHERE C.CUSTOMER_NUMBER = O.CUSNO",
         "SELECT C . CUSNO, C . CUSNAM, C . REGION, O . AMOUNT FROM MYLIB/CUSTMST C, MYLIB/ORDERS O WHERE ( C . CUSNO = "
         "O . CUSNO AND ( ( ( C . REGION = 'NORTH' ) AND ( O . AMOUNT < 1000 ) ) ) ) FOR FETCH ONLY"},
        {"SELECT A FROM PLAIN WHERE EXISTS (SELECT * FROM ORDERS O WHERE O.CUSNO = A)",
         "SELECT PLAIN . A FROM MYLIB/PLAIN WHERE EXISTS ( SELECT * FROM MYLIB/ORDERS O WHERE ( O . CUSNO = PLAIN . A AND "
         "( ( O . AMOUNT < 1000 ) ) ) ) FOR FETCH ONLY"},
        {"SELECT A FROM PLAIN UNION SELECT CUSTOMER_NUMBER FROM *LIBL/CUSTOMER_MASTER",
         "SELECT PLAIN . A FROM MYLIB/PLAIN UNION SELECT CUSTMST . CUSNO FROM MYLIB/CUSTMST WHERE ( ( CUSTMST . REGION = "
         "'NORTH' ) ) FOR FETCH ONLY"},
        {"UPDATE CUSTOMER_MASTER SET CUSTOMER_NAME = 'A' WHERE CUSTOMER_NUMBER = 1",
         "UPDATE MYLIB/CUSTMST SET CUSNAM = 'A' WHERE ( CUSNO = 1 AND ( ( REGION = 'NORTH' ) ) )"},
        {"UPDATE CUSTOMER_MASTER SET CUSTOMER_NAME = 'A'",
         "UPDATE MYLIB/CUSTMST SET CUSNAM = 'A' WHERE ( ( REGION = 'NORTH' ) )"},
        {"DELETE FROM ORDERS", "DELETE FROM MYLIB/ORDERS WHERE ( ( AMOUNT < 1000 ) )"},
        {"INSERT INTO PLAIN (A) SELECT CUSTOMER_NUMBER FROM CUSTOMER_MASTER",
         "INSERT INTO MYLIB/PLAIN ( A ) SELECT CUSTMST . CUSNO FROM MYLIB/CUSTMST WHERE ( ( CUSTMST . REGION = 'NORTH' ) )"},
        {"SELECT CUSTOMER_NAME AS N FROM CUSTOMER_MASTER ORDER BY CUSTOMER_NUMBER, N",
         "SELECT CUSTMST . CUSNAM AS N FROM MYLIB/CUSTMST WHERE ( ( CUSTMST . REGION = 'NORTH' ) ) ORDER BY CUSNO, N "
         "FOR FETCH ONLY"},
        {"SELECT YEAR_OF_SALE FROM SALES_YEARS", "SELECT SALYRS . \"YEAR\" FROM MYLIB/SALYRS FOR FETCH ONLY"},
        {"SELECT \"Q\"\"UOTE\" FROM QUOTES", "SELECT QUOTES . \"Q\"\"UOTE\" FROM MYLIB/QUOTES FOR FETCH ONLY"},
        {"{CALL SP_BATCH_SPACE('SELECT * FROM PLAIN')}",
         "SP_BATCH_SPACE SELECT PLAIN . A FROM MYLIB/PLAIN FOR FETCH ONLY"},
    };
    for (const Case& c : cases) {
        Rewritten r = Rewrite(c.in);
        EXPECT_EQ(r.state, 0) << c.in;
        EXPECT_EQ(r.text, c.out) << c.in;
        // An accepted statement must also be a quiet one, so a stray message fails the case even
        // if the text is right.
        EXPECT_TRUE(r.messages.empty()) << c.in;
    }
}

// The row condition of the outer table rebuilds its WHERE clause: a
// sub-select in it, named with its library, comes out whole and with its own
// condition (the names gathered before the rebuild were freed with it).
TEST_F(RewriteTest, SubSelectsInTheWhereClauseOfATableWithARowConditionKeepTheirLibraries)
{
    // In the first case both levels read the same table, so the outer column must resolve to A and
    // the inner one to CUSTMST, each with its own condition. In the last case the outermost table
    // has no condition, yet the two nested ones must still get theirs.
    const Case cases[] = {
        {"SELECT CUSTOMER_NUMBER FROM MYLIB.CUSTOMER_MASTER A WHERE CUSTOMER_NUMBER IN (SELECT CUSTOMER_NUMBER FROM "
         "MYLIB.CUSTOMER_MASTER)",
         "SELECT A . CUSNO FROM MYLIB/CUSTMST A WHERE ( A . CUSNO IN ( SELECT CUSTMST . CUSNO FROM MYLIB/CUSTMST WHERE ( ( "
         "CUSTMST . REGION = 'NORTH' ) ) ) AND ( ( A . REGION = 'NORTH' ) ) ) FOR FETCH ONLY"},
        {"SELECT CUSTOMER_NUMBER FROM MYLIB.CUSTOMER_MASTER A WHERE EXISTS (SELECT 1 FROM MYLIB.ORDERS O WHERE O.CUSNO "
         "= A.CUSTOMER_NUMBER)",
         "SELECT A . CUSNO FROM MYLIB/CUSTMST A WHERE ( EXISTS ( SELECT 1 FROM MYLIB/ORDERS O WHERE ( ( O . CUSNO = A . CUSNO "
         "AND ( ( O . AMOUNT < 1000 ) ) ) ) ) AND ( ( A . REGION = 'NORTH' ) ) ) FOR FETCH ONLY"},
        {"SELECT A FROM MYLIB.PLAIN WHERE A IN (SELECT CUSNO FROM *LIBL.ORDERS WHERE AMOUNT IN (SELECT CUSTOMER_NUMBER "
         "FROM MYLIB.CUSTOMER_MASTER))",
         "SELECT PLAIN . A FROM MYLIB/PLAIN WHERE PLAIN . A IN ( SELECT ORDERS . CUSNO FROM MYLIB/ORDERS WHERE ( ORDERS . "
         "AMOUNT IN ( SELECT CUSTMST . CUSNO FROM MYLIB/CUSTMST WHERE ( ( CUSTMST . REGION = 'NORTH' ) ) ) AND ( ( ORDERS . "
         "AMOUNT < 1000 ) ) ) ) FOR FETCH ONLY"},
    };
    for (const Case& c : cases) {
        Rewritten r = Rewrite(c.in);
        EXPECT_EQ(r.state, 0) << c.in;
        EXPECT_EQ(r.text, c.out) << c.in;
        EXPECT_TRUE(r.messages.empty()) << c.in;
    }
}

TEST_F(RewriteTest, StatementsTheCatalogForbidsAreRefused)
{
    struct Refusal {
        const char* in;
        bool updatesAllowed;
        const char* message; // "" when only the refusal itself is reported
    };
    // DISTINCT * is refused because the star takes in AMOUNT, and COUNT(DISTINCT ...) falls under
    // the same rule. NOTE is refused as a join column both in a WHERE clause and in an ON
    // condition, on either side of the comparison.
    const Refusal cases[] = {
        {"INSERT INTO PLAIN (A) VALUES (1)", false, "2218 INSERT"},
        {"UPDATE PLAIN SET A = 1", false, "2218 UPDATE"},
        {"DELETE FROM PLAIN", false, "2218 DELETE"},
        {"SELECT REGION FROM BROKEN", true, ""},          // its row condition does not parse
        {"SELECT REGION FROM BREAKOUT", true, ""},        // nor does one that would close its parenthesis
        {"DELETE FROM BROKEN WHERE REGION = 'X'", true, ""},
        {"SELECT SECRET FROM PLAIN", true, "2224 SECRET"}, // a column the user may not use
        {"SELECT NOPE FROM PLAIN", true, "2224 NOPE"},
        {"SELECT DISTINCT AMOUNT FROM ORDERS", true, ""},
        {"SELECT DISTINCT * FROM ORDERS", true, ""},
        {"SELECT COUNT(DISTINCT O.AMOUNT) FROM ORDERS O", true, ""},
        {"SELECT O.ORDER_NUMBER FROM ORDERS O, CUSTOMER_MASTER C WHERE O.NOTE = C.CUSTOMER_NAME", true, ""},
        {"SELECT O.ORDER_NUMBER FROM ORDERS O JOIN PLAIN P ON P.A = O.NOTE", true, ""},
    };
    for (const Refusal& c : cases) {
        Rewritten r = Rewrite(c.in, c.updatesAllowed);
        EXPECT_EQ(r.state, 4) << c.in;
        EXPECT_EQ(r.text, "") << c.in;
        // The whole list is compared, so a refusal with no message of its own must leave it empty,
        // and the others must report exactly once.
        EXPECT_EQ(r.messages, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.in;
    }
    // A table the catalog does not give (hidden from the user, or not there)
    // is the host's to refuse in its own words: the statement goes as written.
    for (const char* in : {"SELECT A FROM HIDDEN", "SELECT A FROM NOSUCH", "SELECT P . A FROM PLAIN P, NOSUCH N"}) {
        // In the third statement PLAIN is known, but one unknown table is enough to leave
        // everything alone: P is not given its library. Its input has blanks around the period
        // because the rebuilt text has them.
        Rewritten r = Rewrite(in);
        EXPECT_EQ(r.state, 0) << in;
        EXPECT_EQ(r.text, std::string(in) + " FOR FETCH ONLY") << in;
    }
    // The same columns where the rules allow them.
    EXPECT_EQ(Rewrite("SELECT DISTINCT NOTE FROM ORDERS").state, 0);
    // Both columns belong to the same table, so this comparison is no join and the rule on NOTE
    // does not apply.
    EXPECT_EQ(Rewrite("SELECT O.NOTE FROM ORDERS O WHERE O.NOTE = O.AMOUNT").state, 0);
}

TEST_F(RewriteTest, WithoutCatalogControlsNothingIsRewrittenOrRefused)
{
    // The front end is set up by hand because Rewrite always turns catalog controls on.
    SqlPsr front;
    front.setStatementHook(&rewriter_);
    front.setUpdatesAllowed(false);
    front = "DELETE FROM CUSTOMER_MASTER WHERE CUSTOMER_NUMBER = 1";
    EXPECT_EQ(front.errorState(), 0);
    char text[200];
    front.getBuffSQL(text, sizeof text);
    EXPECT_STREQ(text, "DELETE FROM CUSTOMER_MASTER WHERE CUSTOMER_NUMBER = 1");
    // Even the lookup is skipped: no catalog procedure was run for this statement.
    EXPECT_EQ(host_.calls, 0);
}

} // namespace
