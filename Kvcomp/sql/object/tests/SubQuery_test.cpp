// SELECT blocks: parsed, validated, written in their four text forms and
// run on SQLite; clause replacement, GROUP BY generation, joins, messages,
// prompt variables, archives and hostile inputs.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"
#include "SyntaxTreeCompare.h"

#include <DulColumnReference.h>
#include <DulDataSourceReference.h>
#include <DulJoinList.h>
#include <DulPromptSqlListVariable.h>
#include <DulSearchList.h>
#include <DulTableAlias.h>
#include <KvlSqlFormat.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Both tables are made once and then shared by the tests, which read them but do not change them.
// The statement, manager and block that the tests use come from the base fixture.
class SubQueryTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        static bool made = false;
        if (!made) {
            // Tables left in the database by an earlier run would make CREATE fail or leave other
            // rows than the tests count on.
            RefsExec("DROP TABLE IF EXISTS EMP");
            RefsExec("DROP TABLE IF EXISTS DEPT");
            RefsExec("CREATE TABLE DEPT (DNO INTEGER, DNAME VARCHAR(20), CITY VARCHAR(20))");
            RefsExec("INSERT INTO DEPT VALUES (1,'Sales','Oslo'),(2,'Stock','Rome'),(3,'Books','Oslo')");
            RefsExec("CREATE TABLE EMP (ENO INTEGER, ENAME VARCHAR(20), DNO INTEGER, PAY INTEGER)");
            // Di has no department. NULL matches nothing, so inner joins and conditions on DNO
            // drop this row while an outer join keeps it.
            RefsExec("INSERT INTO EMP VALUES (1,'Ann',1,100),(2,'Bob',1,200),(3,'Cy',2,150),(4,'Di',NULL,50)");
            made = true;
        }
    }
    static std::string System(const KvlSubQuery& query)
    {
        CString text;
        query.GetSystemText(text);
        return Str(text);
    }
    // The run-time text; empty on an error.
    static std::string RunTime(const KvlSubQuery& query)
    {
        CString text;
        DulSqlError error;
        query.GetRunTimeText(text, error);
        return Str(text);
    }
};

// The rows of a statement, sorted, so two statements can be compared.
std::string SortedRows(const std::string& sql)
{
    // Splits at each ';', so "Cy;Ann;" becomes "Ann;Cy;". A value that held a semicolon itself
    // would be split too; the test data has none.
    std::string rows = RefsRows(sql);
    std::vector<std::string> list;
    for (size_t at = 0, next; (next = rows.find(';', at)) != std::string::npos; at = next + 1)
        list.push_back(rows.substr(at, next - at));
    std::sort(list.begin(), list.end());
    std::string out;
    for (const auto& row : list)
        out += row + ";";
    // "<failed>" has no semicolon and would come out of the splitting as an empty text, the same
    // as a query without rows, so it is handed on unchanged.
    return rows == "<failed>" ? rows : out;
}

TEST_F(SubQueryTest, BlocksValidateWriteTheirSystemTextsAndRunAsTheirTextsDo)
{
    // The system texts are compared exactly, double blanks included. In the case with the bare
    // name Rome the block writes 'Rome' in quotes; the database would not take the bare name as a
    // text, so that case brings a hand-written query for the expected rows.
    struct {
        const char* text;
        const char* system;
        const char* handWritten; // when the text itself does not run
    } cases[] = {
        {"SELECT DISTINCT CITY FROM DEPT", "SELECT DISTINCT   CITY  FROM DEPT DEPT  ", nullptr},
        {"SELECT ENAME, PAY FROM EMP WHERE PAY > 100", "SELECT  ENAME,  PAY  FROM EMP EMP  WHERE PAY > 100  ", nullptr},
        {"SELECT DNO, SUM(PAY) FROM EMP GROUP BY DNO HAVING SUM(PAY) > 100",
         "SELECT  DNO,  SUM( PAY )  FROM EMP EMP  GROUP BY  DNO  HAVING SUM( PAY ) > 100  ", nullptr},
        {"SELECT ENAME FROM EMP WHERE DNO IN (SELECT DNO FROM DEPT WHERE CITY = 'Oslo')",
         "SELECT  ENAME  FROM EMP EMP  WHERE DNO IN( SELECT DEPT.DNO FROM DEPT DEPT WHERE DEPT.CITY = 'Oslo' )  ", nullptr},
        {"SELECT ENAME FROM EMP E WHERE EXISTS (SELECT D.DNO FROM DEPT D WHERE D.DNO = E.DNO AND D.CITY = Rome)",
         "SELECT  ENAME  FROM EMP E  WHERE EXISTS( SELECT D.DNO FROM DEPT D WHERE D.DNO = E.DNO AND D.CITY = "
         "'Rome' )  ",
         "SELECT ENAME FROM EMP E WHERE EXISTS (SELECT D.DNO FROM DEPT D WHERE D.DNO = E.DNO AND D.CITY = 'Rome')"},
        {"SELECT ENAME FROM EMP WHERE PAY > (SELECT MIN(PAY) FROM EMP)",
         "SELECT  ENAME  FROM EMP EMP  WHERE PAY >( SELECT MIN( EMP.PAY ) FROM EMP EMP )  ", nullptr},
        {"SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO AND PAY > 100",
         "SELECT  ENAME,  DNAME  FROM EMP E,  DEPT D  WHERE  E.DNO=D.DNO AND(PAY > 100)  ", nullptr},
        {"SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO",
         "SELECT  ENAME,  DNAME  FROM EMP E,  DEPT D  WHERE  E.DNO=D.DNO  ", nullptr},
        {"SELECT E.ENAME, D.DNAME FROM EMP E LEFT OUTER JOIN DEPT D ON E.DNO = D.DNO",
         "SELECT  ENAME,  DNAME  FROM EMP E LEFT OUTER JOIN DEPT D ON  E.DNO=D.DNO    ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_FALSE(m_select->SetText(c.text)->HasError()) << MessageOf(*m_select->GetSqlError());
        ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
        EXPECT_EQ(System(*m_select), c.system);
        // The expected rows come from the database running the text itself. A failure there is
        // ruled out first, since otherwise two failing statements would compare as equal.
        const std::string expected = SortedRows(c.handWritten != nullptr ? c.handWritten : c.text);
        ASSERT_NE(expected, "<failed>");
        EXPECT_EQ(SortedRows(RunTime(*m_select)), expected) << RunTime(*m_select);
        CString sql;
        DulSqlError error;
        // This form is made separately from the run-time text and is laid out differently, so it
        // is run as well rather than taken to be right because the other one is.
        m_select->GetSqlText(KvlSqlFormat(OrvelRuntimeFormat), sql, error);
        EXPECT_EQ(SortedRows(Str(sql)), expected) << Str(sql);
        // The system text is the block's own form: it validates and runs again.
        KvlSubQuery again(System(*m_select).c_str(), "", m_statement.get(), nullptr);
        ASSERT_FALSE(again.Validate(1)->HasError()) << MessageOf(*again.GetSqlError());
        EXPECT_EQ(SortedRows(RunTime(again)), expected) << RunTime(again);
    }
}

// One validated block is written in several forms. The two run-time forms put names in quotes, and
// the ORVEL one also qualifies the columns of the select list; the formatted text drops the quotes
// and puts each item on a line of its own.
TEST_F(SubQueryTest, TextFormsLayTheClausesOut)
{
    m_select->SetText("SELECT DNO, SUM(PAY) FROM EMP WHERE PAY > 60 GROUP BY DNO HAVING SUM(PAY) > 100");
    ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    CString text;
    DulSqlError error;
    m_select->GetSqlText(KvlSqlFormat(OrvelRuntimeFormat), text, error);
    EXPECT_EQ(Str(text), "SELECT  EMP.\"DNO\", SUM( EMP.\"PAY\" ) FROM EMP EMP WHERE \"PAY\" > 60 GROUP BY \"DNO\" "
                         "HAVING SUM( \"PAY\" ) > 100 ");
    m_select->GetSqlText(KvlSqlFormat(OrvelEditTextFormat), text, error);
    // Only the blank line before GROUP BY is checked for the edit form; its full layout is left
    // open here.
    EXPECT_NE(Str(text).find("\r\n\r\nGROUP BY"), std::string::npos) << Str(text);
    m_select->GetFormattedText(text);
    EXPECT_EQ(Str(text), "SELECT \r\n\tEMP.DNO,\r\n\tSUM( EMP.PAY ) \r\nFROM \r\n\tEMP EMP \r\nWHERE \r\n\tPAY > 60 "
                         "\r\n\r\nGROUP BY \r\n\tEMP.DNO \r\nHAVING \r\n\tSUM( PAY ) > 100 \r\n");
    EXPECT_EQ(RunTime(*m_select), "SELECT  \"DNO\", SUM( \"PAY\" ) FROM EMP EMP WHERE \"PAY\" > 60 GROUP BY \"DNO\" "
                                  "HAVING SUM( \"PAY\" ) > 100 ");

    // A block that has a tree but no clauses yet writes its tree.
    KvlSubQuery parsed(nullptr, nullptr);
    parsed.SetText("SELECT A FROM T");
    // SetText without Validate is enough for the system text, but the run-time text stays empty
    // until the block has been validated.
    EXPECT_EQ(System(parsed), "SELECT A FROM T");
    EXPECT_EQ(RunTime(parsed), "");
}

// The other clauses name columns of the FROM tables, so taking away the tables has to take away
// the columns, conditions and joins with them.
TEST_F(SubQueryTest, AnEmptyFromClauseClearsTheBlock)
{
    m_select->SetText("SELECT E.ENAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO AND PAY > 100");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    // There is one join list for each table in FROM. The join between E and D is held by the
    // second list, index 1, which is why other tests look there.
    ASSERT_EQ(m_select->JoinLists().GetSize(), 2);
    DulFromClause empty;
    m_select->ReplaceFromClause(empty);
    EXPECT_EQ(m_select->SelectClause().GetNumberOfColumns(), 0);
    EXPECT_EQ(m_select->FromClause().GetNumberOfTables(), 0);
    EXPECT_EQ(m_select->WhereClause().GetNumberOfPredicates(), 0);
    EXPECT_EQ(m_select->JoinLists().GetSize(), 0);
    EXPECT_EQ(System(*m_select), "SELECT ");
    EXPECT_EQ(RunTime(*m_select), "");
    // With no lists left, asking for one by index gives a null pointer, so a caller that may meet
    // an empty block must test the result.
    EXPECT_EQ(m_select->JoinList(0), nullptr);
}

TEST_F(SubQueryTest, ReplacedClausesAreValidatedAndErroneousOnesRefused)
{
    m_select->SetText("SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    // Removes the lists that validation made, so the WHERE clause set next has to bring them back
    // for its join.
    m_select->ClearJoinLists();
    // The join finds its list although none was made yet.
    DulConditionClause where(CString("E.DNO = D.DNO AND PAY > 100"), nullptr, nullptr, m_manager.get(),
                             m_select->GetFromClause(), m_select->GetSelectClause(), m_select);
    m_select->ReplaceWhereClause(where);
    // The new clause is split up: E.DNO = D.DNO moves to list 1 and PAY > 100 stays as the single
    // predicate. Bob with 200 and Cy with 150 pass, Ann with exactly 100 does not.
    ASSERT_EQ(m_select->JoinLists().GetSize(), 2);
    EXPECT_EQ(m_select->JoinListAt(1)->GetNumberOfJoins(), 1);
    EXPECT_EQ(m_select->WhereClause().GetNumberOfPredicates(), 1);
    EXPECT_EQ(SortedRows(RunTime(*m_select)), "Bob|Sales;Cy|Stock;");

    // The condition ends after the operator and has a syntax error. The replacement is ignored, so
    // the block still gives the rows of the clause before it.
    DulConditionClause bad(CString("PAY >"), nullptr, nullptr, m_manager.get(), m_select->GetFromClause(),
                           m_select->GetSelectClause(), m_select);
    m_select->ReplaceWhereClause(bad);
    EXPECT_EQ(SortedRows(RunTime(*m_select)), "Bob|Sales;Cy|Stock;");

    // COUNT(*) turns the block into a summary query, so replacing HAVING also makes a GROUP BY
    // over the two selected columns, ENAME and DNAME. Each pair occurs once, so the rows stay the
    // same.
    DulConditionClause having(CString("COUNT(*) > 0"), nullptr, nullptr, m_manager.get(), m_select->GetFromClause(),
                              m_select->GetSelectClause(), m_select);
    m_select->ReplaceHavingClause(having);
    EXPECT_EQ(m_select->GroupByClause().GetNumberOfColumns(), 2);
    EXPECT_EQ(SortedRows(RunTime(*m_select)), "Bob|Sales;Cy|Stock;");

    // A clause without conditions is no error: unlike the broken one above it is accepted, and it
    // empties the WHERE clause.
    DulConditionClause none;
    m_select->ReplaceWhereClause(none);
    EXPECT_EQ(m_select->WhereClause().GetNumberOfPredicates(), 0);
}

TEST_F(SubQueryTest, ASearchListHidesTheJoinsAndComesBackIntoBothClauses)
{
    m_select->SetText("SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    DulSearchList list;
    m_select->GetSearchList(list);
    // The block's one condition is a join, so the search list starts empty. Its user sees
    // conditions on values, while the join stays in the join list.
    EXPECT_EQ(list.GetNumberOfPredicates(), 0);
    ASSERT_FALSE(list.AddPredicate("PAY > 100", ConjunctionAnd, 0, -1)->HasError());
    ASSERT_FALSE(list.AddPredicate("COUNT(*) > 0", ConjunctionAnd, 0, -1)->HasError());
    // Going back, the predicates are sorted by content: PAY > 100 goes to WHERE, and COUNT(*) > 0,
    // which needs groups, goes to HAVING. The join in list 1 has to survive this although the
    // search list did not hold it.
    m_select->ReplaceSearchList(list);
    EXPECT_EQ(m_select->JoinListAt(1)->GetNumberOfJoins(), 1);
    EXPECT_EQ(TextOf(m_select->WhereClause()), "PAY > 100");
    EXPECT_EQ(m_select->HavingClause().GetNumberOfPredicates(), 1);
    EXPECT_EQ(m_select->GroupByClause().GetNumberOfColumns(), 2);
    EXPECT_EQ(SortedRows(RunTime(*m_select)), "Bob|Sales;Cy|Stock;");
}

TEST_F(SubQueryTest, AnEmptyTextClearsTheClausesAndTheQueriesReadTheText)
{
    // One text carries an outer join and a variable, and the shorter text set later carries
    // neither, so an answer remembered from the first text would show up as wrong.
    m_select->SetText("SELECT E.ENAME FROM EMP E LEFT OUTER JOIN DEPT D ON E.DNO = D.DNO WHERE PAY > &P");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    EXPECT_TRUE(m_select->HasOuterJoin());
    EXPECT_TRUE(m_select->HasVariable());
    EXPECT_FALSE(m_select->HasAssociativeJoin());
    // An empty text counts as a valid way to clear the block, so it reports no error although it
    // is no SELECT statement.
    EXPECT_FALSE(m_select->SetText("")->HasError());
    EXPECT_EQ(m_select->WhereClause().GetNumberOfPredicates(), 0);
    EXPECT_EQ(m_select->JoinLists().GetSize(), 0);
    m_select->SetText("SELECT ENAME FROM EMP");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    EXPECT_FALSE(m_select->HasOuterJoin());
    EXPECT_FALSE(m_select->HasVariable());

    // Where variables are not allowed, any clause holding one is refused.
    m_select->AllowVariables(0);
    m_select->SetText("SELECT ENAME FROM EMP WHERE PAY > &P");
    // The check works on the text just set, with no Validate before it. Replacing the variable by
    // a number is enough to pass, so the earlier refusal does not stick.
    EXPECT_EQ(m_select->ValidateAllowedFeatures()->Message(), 22355u);
    m_select->SetText("SELECT ENAME FROM EMP WHERE PAY > 1");
    EXPECT_FALSE(m_select->ValidateAllowedFeatures()->HasError());
}

// The flag given to GenerateGroupBy decides what happens to a GROUP BY in a block without column
// functions: with 0 it stays if it covers the selected columns, with 1 it is removed.
TEST_F(SubQueryTest, GroupByIsRebuiltForSummaryQueriesAndKeptOnlyWhileItCovers)
{
    m_select->SetText("SELECT DNO, ENAME, SUM(PAY) FROM EMP GROUP BY DNO, ENAME HAVING MAX(ENO) > 0 AND DNO > 0");
    ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    // The select list holds SUM, so the clause is built again from the plain columns DNO and
    // ENAME. Di is missing from the rows because a null DNO does not satisfy DNO > 0.
    m_select->GenerateGroupBy(0);
    CString text;
    m_select->GroupByClause().GetSystemText(text);
    EXPECT_EQ(Str(text), " DNO,  ENAME");
    EXPECT_EQ(SortedRows(RunTime(*m_select)), "1|Ann|100;1|Bob|200;2|Cy|150;");

    m_select->SetText("SELECT DNO, ENAME FROM EMP GROUP BY DNO, ENAME");
    // Validate(0) leaves the GROUP BY of the text alone, so the counts below show the work of
    // GenerateGroupBy by itself.
    ASSERT_FALSE(m_select->Validate(0)->HasError());
    m_select->GenerateGroupBy(0);
    EXPECT_EQ(m_select->GroupByClause().GetNumberOfColumns(), 2);
    // ENAME is selected but not grouped, so this GROUP BY does not cover the list and is dropped
    // as a whole; no column is added to complete it.
    m_select->SetText("SELECT DNO, ENAME FROM EMP GROUP BY DNO");
    ASSERT_FALSE(m_select->Validate(0)->HasError());
    m_select->GenerateGroupBy(0);
    EXPECT_EQ(m_select->GroupByClause().GetNumberOfColumns(), 0);
    m_select->SetText("SELECT DNO FROM EMP GROUP BY DNO");
    ASSERT_FALSE(m_select->Validate(0)->HasError());
    // The clause covers the list and 0 would have kept it; 1 removes it all the same.
    m_select->GenerateGroupBy(1);
    EXPECT_EQ(m_select->GroupByClause().GetNumberOfColumns(), 0);
    // Expressions group as a whole where the source takes them.
    m_select->SetText("SELECT PAY * 2, COUNT(*) FROM EMP");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    ASSERT_EQ(m_select->GroupByClause().GetNumberOfColumns(), 1);
    EXPECT_TRUE(m_select->GroupByClause().GetGroupColumnAt(0)->IsExpression());
    EXPECT_EQ(SortedRows(RunTime(*m_select)), SortedRows("SELECT PAY * 2, COUNT(*) FROM EMP GROUP BY PAY * 2"));
}

TEST_F(SubQueryTest, JoinConditionsCrossJoinsAndCartesianProducts)
{
    m_select->SetText("SELECT E.ENAME FROM EMP E LEFT OUTER JOIN DEPT D ON E.DNO = D.DNO");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    // Takes away the one condition of an outer join, a state that valid text cannot produce. The
    // change to the list is made final by CommitUpdates before the block is checked.
    m_select->JoinListAt(1)->DeleteJoinAt(0);
    m_select->JoinListAt(1)->CommitUpdates();
    int list = 0, join = 0;
    // list and join are filled in by the call to say where the fault lies; list 1 is the one of
    // DEPT. The message gives the table's name, not its alias D.
    const DulSqlError* error = m_select->ValidateJoinConditions(list, join);
    EXPECT_EQ(error->Message(), 22329u);
    EXPECT_EQ(MessageOf(*error), "There is no join condition for table < DEPT >. All joins except cross join must have "
                                 "join conditions.");
    EXPECT_EQ(list, 1);

    m_select->SetText("SELECT E.ENAME FROM EMP E CROSS JOIN DEPT D");
    ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    CString message;
    // Only a join written as CROSS JOIN is reported here. Tables separated by commas without a
    // condition are found by DetectCartesianProducts instead.
    EXPECT_TRUE(m_select->DetectCrossJoins(message));
    EXPECT_EQ(Str(message).substr(0, 35), "One or more cross joins are present");
    EXPECT_EQ(SortedRows(RunTime(*m_select)), SortedRows("SELECT E.ENAME FROM EMP E CROSS JOIN DEPT D"));

    m_select->SetText("SELECT E.ENAME FROM EMP E, DEPT D, ORDERS O WHERE E.DNO = D.DNO");
    ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    message.Empty();
    EXPECT_FALSE(m_select->DetectCrossJoins(message));
    EXPECT_TRUE(m_select->DetectCartesianProducts(message));
    // The message is put together from pieces: "DEPT D", string 22503 with " and ", "EMP E",
    // string 22502 with " has no join relationship to", then "ORDERS O". The related tables form
    // one group and the table that stands apart follows them.
    EXPECT_EQ(Str(message), "DEPT D and \n\tEMP E has no join relationship to\n\tORDERS O");
    m_select->SetText("SELECT E.ENAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    // Emptied before the call, so that the empty text checked afterwards cannot be confused with
    // the message of the previous query.
    message.Empty();
    EXPECT_FALSE(m_select->DetectCartesianProducts(message));
    EXPECT_EQ(Str(message), "");
}

// Tables compared under OR or NOT are related though no join list holds the
// comparison: only a table that no condition names beside another is apart.
TEST_F(SubQueryTest, TablesRelatedOnlyUnderOrOrNotAreNoCartesianProduct)
{
    // In the last case each comparison names one table, so nothing relates the two. In the case
    // before it, E and D are related under the OR and ORDERS is the one left apart.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"SELECT E.ENAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO OR E.PAY > 100", ""},
        {"SELECT E.ENAME FROM EMP E, DEPT D WHERE NOT E.DNO <> D.DNO", ""},
        {"SELECT E.ENAME FROM EMP E, DEPT D WHERE ( E.DNO = D.DNO OR D.DNO IS NULL ) AND E.PAY > 1", ""},
        {"SELECT E.ENAME FROM EMP E, DEPT D, ORDERS O WHERE E.DNO = D.DNO OR E.PAY > 100",
         "DEPT D and \n\tEMP E has no join relationship to\n\tORDERS O"},
        {"SELECT E.ENAME FROM EMP E, DEPT D WHERE E.PAY > 100 OR D.DNO = 1",
         "EMP E has no join relationship to\n\tDEPT D"},
    };
    for (const auto& c : cases) {
        m_select->SetText(c.text);
        ASSERT_FALSE(m_select->Validate(1)->HasError()) << c.text << ": " << MessageOf(*m_select->GetSqlError());
        CString message;
        // The expected message also gives the expected answer: an empty text means that no product
        // is reported. Both sides are turned into bool because the call returns a number that need
        // not be 1.
        EXPECT_EQ(m_select->DetectCartesianProducts(message) != 0, *c.message != 0) << c.text;
        EXPECT_EQ(Str(message), c.message) << c.text;
    }
}

// A block of one table is validated without moving joins out of its WHERE
// clause: asked to, the clause finds none and is left as it was, also with
// columns of that table compared and with columns of the SELECT around it.
TEST_F(SubQueryTest, AOneTableWhereClauseHoldsNoJoinToMove)
{
    // Cases with an outer text are nested blocks. Their condition names a table of the outer
    // SELECT, which looks like a join of two tables although the block's own FROM has just one.
    struct {
        const char* outer;
        const char* text;
    } cases[] = {
        {nullptr, "SELECT ENAME FROM EMP WHERE DNO = PAY"},
        {nullptr, "SELECT ENAME FROM EMP E WHERE E.ENO = E.DNO AND PAY > 100"},
        {nullptr, "SELECT DNO, SUM(PAY) FROM EMP WHERE ENO = DNO OR PAY = ENO GROUP BY DNO"},
        {nullptr, "SELECT ENAME FROM EMP WHERE DNO IN (SELECT DNO FROM DEPT WHERE CITY = 'Oslo')"},
        {"SELECT ENAME FROM EMP E", "SELECT D.DNO FROM DEPT D WHERE D.DNO = E.DNO AND D.CITY = 'Rome'"},
        {"SELECT ENAME, DNO FROM EMP E", "SELECT D.DNO FROM DEPT D WHERE E.DNO = D.DNO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const KvlSubQuery* outer = nullptr;
        // The outer block is validated first, because the nested one resolves E.DNO through the
        // tables of the SELECT around it.
        if (c.outer != nullptr) {
            ASSERT_FALSE(m_select->SetText(c.outer)->HasError());
            ASSERT_FALSE(m_select->Validate(0)->HasError()) << MessageOf(*m_select->GetSqlError());
            outer = m_select;
        }
        KvlSubQuery block(c.text, "", m_statement.get(), outer);
        // Validated with 0, so no GROUP BY is generated and the text taken next reflects the
        // clauses as written.
        ASSERT_FALSE(block.Validate(0)->HasError()) << MessageOf(*block.GetSqlError());
        const std::string before = System(block);
        ASSERT_EQ(block.GetFromClause()->GetNumberOfTables(), 1);
        EXPECT_EQ(block.WhereClause().GetNumberOfJoins(), 0);
        CObArray lists;
        // The call gets an empty array and must add nothing to it. The system text is compared
        // afterwards, as a condition lost on the way would not show in the counts.
        EXPECT_EQ(block.WhereClause().ExtractJoins(lists), 0);
        EXPECT_EQ(lists.GetSize(), 0);
        EXPECT_EQ(System(block), before);
    }
}

// Whether a column must be qualified comes out the same from one alias list
// made for each FROM clause as from the list each column makes for itself,
// with a nested block live beside the SELECT around it.
TEST_F(SubQueryTest, ColumnsOfOneFromClauseAreQualifiedFromOneAliasList)
{
    struct {
        const char* outer;
        const char* nested;
    } cases[] = {
        {"SELECT ENAME, DNO FROM EMP", "SELECT DNO FROM DEPT WHERE CITY = 'Oslo'"},
        {"SELECT E.ENAME FROM EMP E", "SELECT D.DNO FROM DEPT D WHERE D.DNO = E.DNO"},
        {"SELECT ENAME, PAY FROM EMP", "SELECT MIN(PAY) FROM EMP"},
        {"SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO", "SELECT CITY FROM DEPT WHERE DNO = 2"},
    };
    // Count how often each answer came up. Were it the same for each column, the two ways of
    // asking would agree without proving much, so both counts must end above zero.
    int qualified = 0, plain = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nested);
        ASSERT_FALSE(m_select->SetText(c.outer)->HasError());
        ASSERT_FALSE(m_select->Validate(0)->HasError()) << MessageOf(*m_select->GetSqlError());
        // Made while the outer block is still alive, so the data source holds columns of two FROM
        // clauses at once and each must be judged by its own.
        KvlSubQuery nested(c.nested, "", m_statement.get(), m_select);
        ASSERT_FALSE(nested.Validate(0)->HasError()) << MessageOf(*nested.GetSqlError());
        CObArray columns;
        (*m_statement->GetDataSourceAt(0))->ColumnReferences(columns, 0);
        std::vector<std::pair<const DulFromClause*, std::unique_ptr<CObArray>>> lists;
        for (int i = 0; i < columns.GetSize(); ++i) {
            // The references are handles; the qualifier state is kept in the shared core behind
            // them, so the core is what gets asked and changed.
            DulColumnReferenceCore& column = *static_cast<DulColumnReference*>(columns[i])->Body();
            const DulFromClause* from = column.TableAlias()->FromClause();
            ASSERT_NE(from, nullptr);
            DulSqlError error;
            // First the column works out the answer with a list it makes for itself. That answer
            // is saved, since the second way writes to the same state.
            column.SetQualifierRequired(error);
            const int own = column.QualifierRequired();
            // Lists are found by the address of the FROM clause, so the aliases are collected once
            // for each clause, and columns of the outer and the nested block do not share a list.
            auto known = std::find_if(lists.begin(), lists.end(), [from](const auto& l) { return l.first == from; });
            if (known == lists.end()) {
                // Held by pointer because a CObArray cannot be copied, and the vector may have to
                // move its elements as it grows.
                lists.emplace_back(from, std::make_unique<CObArray>());
                DulColumnReferenceCore::QualifierAliases(*from, *lists.back().second);
                known = lists.end() - 1;
            }
            column.SetQualifierRequired(*known->second, error, 1);
            EXPECT_EQ(column.QualifierRequired(), own) << Str(CString(column.ColumnName()));
            EXPECT_FALSE(error.HasError());
            (own ? qualified : plain)++;
        }
        // The array does not own what it holds. The references are deleted here, while the nested
        // block that they belong to still exists.
        for (int i = 0; i < columns.GetSize(); ++i)
            delete columns[i];
    }
    EXPECT_GT(qualified, 0);
    EXPECT_GT(plain, 0);
}

// A block validated right after its text was set holds the trees of that
// text already: validating it without taking them again ends the same.
TEST_F(SubQueryTest, ABlockJustSetValidatesAlikeWithoutTakingItsClausesAgain)
{
    // The last two texts name a column that does not exist, one in the block itself and one in its
    // sub-select, so failures are compared as well as successes.
    const char* texts[] = {
        "SELECT DISTINCT CITY FROM DEPT",
        "SELECT DNO, SUM(PAY) FROM EMP GROUP BY DNO HAVING SUM(PAY) > 100",
        "SELECT ENAME, PAY FROM EMP",
        "SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO AND PAY > 100",
        "SELECT ENAME FROM EMP WHERE DNO IN (SELECT DNO FROM DEPT WHERE CITY = 'Oslo')",
        "SELECT E.ENAME FROM EMP E LEFT OUTER JOIN DEPT D ON E.DNO = D.DNO",
        "SELECT NOPE FROM EMP",
        "SELECT ENAME FROM EMP WHERE DNO IN (SELECT NOPE FROM DEPT)",
    };
    for (const char* text : texts) {
        for (int generateGroupBy = 0; generateGroupBy <= 1; ++generateGroupBy) {
            SCOPED_TRACE(std::string(text) + (generateGroupBy ? " (GROUP BY made)" : ""));
            // Each in a statement of its own: a block leaves its tables in
            // its statement's data source, which qualifies the next one's names.
            DulSelectStatement first(nullptr, m_globals.get(), m_manager.get());
            DulSelectStatement second(nullptr, m_globals.get(), m_manager.get());
            KvlSubQuery taken(&first, nullptr), kept(&second, nullptr);
            taken.SetText(text);
            kept.SetText(text);
            // Validate takes the clauses from the text again and ValidateAsSet uses those that
            // SetText left. Error state, message number, texts and syntax trees must all come out
            // the same.
            const DulSqlError& a = *taken.Validate(generateGroupBy);
            const DulSqlError& b = *kept.ValidateAsSet(generateGroupBy);
            EXPECT_EQ(a.HasError(), b.HasError());
            EXPECT_EQ(a.Message(), b.Message());
            EXPECT_EQ(Str(taken.ValidatedSystemText()), Str(kept.ValidatedSystemText()));
            EXPECT_EQ(System(taken), System(kept));
            EXPECT_EQ(RunTime(taken), RunTime(kept));
            // The texts could agree although the trees differ, for example in nesting, so the
            // trees of the five clauses and of the whole block are compared in pairs.
            const DulSqlObject* clauses[][2] = {
                {taken.GetSelectClause(), kept.GetSelectClause()}, {taken.GetFromClause(), kept.GetFromClause()},
                {taken.GetWhereClause(), kept.GetWhereClause()}, {taken.GetGroupByClause(), kept.GetGroupByClause()},
                {taken.GetHavingClause(), kept.GetHavingClause()}, {&taken, &kept}};
            for (const auto& pair : clauses)
                EXPECT_TRUE(SameSyntaxTree(pair[0]->GetParse(), pair[1]->GetParse()));
        }
    }
}

TEST_F(SubQueryTest, ValidatingAgainKeepsTheJoinsAndACopyIsEqualWithListsOfItsOwn)
{
    m_select->SetText("SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO AND PAY > 100");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    // The first validation moved the join out of WHERE into list 1. The second must neither lose
    // it, as WHERE no longer holds it, nor add it once more, so the count stays at 1.
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    EXPECT_EQ(m_select->JoinListAt(1)->GetNumberOfJoins(), 1);
    EXPECT_EQ(SortedRows(RunTime(*m_select)), "Bob|Sales;Cy|Stock;");

    KvlSubQuery copy(*m_select);
    EXPECT_TRUE(copy == *m_select);
    // Deletes the join in the copy alone. Had the copy taken over the pointers to the lists, the
    // source would lose its join here too.
    copy.JoinListAt(1)->DeleteJoinAt(0);
    copy.JoinListAt(1)->CommitUpdates();
    EXPECT_EQ(m_select->JoinListAt(1)->GetNumberOfJoins(), 1);
    EXPECT_FALSE(copy == *m_select);
    // The copy now differs in two ways, by the missing join and by DISTINCT, and the assignment
    // has to undo both.
    copy.SetSelectDistinctRows();
    copy = *m_select;
    EXPECT_TRUE(copy == *m_select);
    EXPECT_EQ(SortedRows(RunTime(copy)), "Bob|Sales;Cy|Stock;");
}

TEST_F(SubQueryTest, PromptVariablesTakeTheTypeOfTheComparedColumn)
{
    // The comparison decides the kind of value: BETWEEN asks for a range, IN for a list, the
    // others for one value. PAY * 2 is no column, so that prompt has a type but no table to offer
    // values from.
    struct {
        const char* text;
        const char* name;
        SqlDataType type;
        VariableValueType valueType;
        bool sqlList;
    } cases[] = {
        // SQLite's driver reports INTEGER columns as DECIMAL.
        {"SELECT ENAME FROM EMP WHERE PAY > &P", "&P", SqlDecimal, OneValue, true},
        {"SELECT ENAME FROM EMP WHERE ENAME LIKE &L", "&L", SqlVarChar, OneValue, true},
        {"SELECT ENAME FROM EMP WHERE PAY BETWEEN &LOW AND 500", "&LOW", SqlDecimal, RangeOfValues, true},
        {"SELECT ENAME FROM EMP WHERE DNO IN (&LIST)", "&LIST", SqlDecimal, ListOfValues, true},
        {"SELECT ENAME FROM EMP WHERE PAY * 2 > &X", "&X", SqlDecimal, OneValue, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Names with one ampersand are kept in the statement's own manager. A new one for each
        // case keeps a variable of an earlier case from being found.
        DulVariableManager local(m_manager.get());
        DulSelectStatement statement(&local, m_globals.get(), m_manager.get());
        KvlSubQuery& query = statement.SubQueryAt(0);
        query.SetText(c.text);
        ASSERT_FALSE(query.Validate(1)->HasError()) << MessageOf(*query.GetSqlError());
        DulVariable* variable = local.GetVariable(c.name);
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->DataType(), c.type);
        EXPECT_EQ(variable->ValueType(), c.valueType);
        auto* prompt = dynamic_cast<DulPromptVariable*>(variable);
        ASSERT_NE(prompt, nullptr);
        // Adding 1 to the name skips the ampersand, so "&LOW" is shown as 'LOW' in the prompt text
        // of string 22501.
        EXPECT_EQ(Str(prompt->PromptText()), "Enter Value For Variable '" + std::string(c.name + 1) + "':");
        auto* list = dynamic_cast<DulPromptSqlListVariable*>(variable);
        EXPECT_EQ(list != nullptr, c.sqlList);
        // A plain prompt has no table or source, so its case ends with the checks made so far.
        if (list == nullptr)
            continue;
        CString value, table, source;
        list->ValueColumnName(value);
        list->Table(table);
        list->DataSource(source);
        EXPECT_EQ(Str(table), "EMP");
        EXPECT_EQ(Str(source), kRefsDsn);
        EXPECT_EQ(list->GetDataSourceManager(), m_manager.get());
    }
}

TEST_F(SubQueryTest, ArchivesRoundTripAndADamagedOneChangesNothing)
{
    m_select->SetText("SELECT DISTINCT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO AND PAY > 100");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    const std::string before = System(*m_select);
    std::vector<BYTE> bytes = StoreObject(*m_select);

    KvlSubQuery back;
    ASSERT_TRUE(LoadObject(back, bytes));
    // The block was loaded without a statement around it and is given one here, before its clauses
    // are used.
    back.InitializeContext(m_statement.get(), nullptr);
    EXPECT_TRUE(back.IsDistinctSelect());
    EXPECT_EQ(back.FromClause().GetNumberOfTables(), 2);
    EXPECT_EQ(back.SelectClause().GetNumberOfColumns(), 2);
    // Shows that the join condition was stored apart from WHERE and is not put back into it by
    // loading.
    EXPECT_EQ(TextOf(back.WhereClause()), "PAY > 100");
    // The joins travel in the join list; the statement hands them out again.
    ASSERT_EQ(back.JoinList().GetNumberOfJoins(), 1);
    back.JoinList().FillResultColumn();
    CString join;
    back.JoinList().GetJoinAt(0)->GetPredicateSystemText(join);
    EXPECT_EQ(Str(join), "E.DNO=D.DNO");

    // The cuts run from a single byte to all but the last one, so loading breaks off at the very
    // start, in the middle, and when nearly everything has been read.
    for (size_t cut : {size_t(1), size_t(4), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        // Loads into the live block, not a new one. A failed load must leave both its text and its
        // link to the statement as they were, so nothing may be taken over before the whole
        // archive has been read.
        EXPECT_FALSE(LoadObject(*m_select, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut)));
        EXPECT_EQ(System(*m_select), before);
        EXPECT_EQ(m_select->Statement(), m_statement.get());
    }
}

TEST_F(SubQueryTest, HostileTextsAreRefusedAndChangeNothing)
{
    // An open parenthesis, an open string, a second statement, a comment, and an apostrophe inside
    // a quoted name after a qualifier that no table has.
    const char* texts[] = {
        "SELECT ENAME FROM EMP WHERE (PAY > 1",
        "SELECT ENAME FROM EMP WHERE ENAME = 'x",
        "SELECT ENAME FROM EMP; DROP TABLE EMP",
        "SELECT ENAME FROM EMP -- x",
        "SELECT ENAME FROM EMP WHERE T.\"a'b\" = 1",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        KvlSubQuery query(text, "", m_statement.get(), nullptr);
        // A text may be refused when the block is made or later by Validate, and either will do.
        // Validate is not called if the first has already failed.
        EXPECT_TRUE(query.GetSqlError()->HasError() || query.Validate(1)->HasError());
        EXPECT_EQ(RunTime(query), "");
    }
    // The four rows prove that the table is still there and that the DROP in the third text did
    // not reach the database.
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM EMP"), "4;");

    // Sub-selects nested past the limit are refused, not validated on an
    // ever deeper stack.
    std::string deep = "SELECT ENAME FROM EMP WHERE ENO = 1";
    for (int i = 0; i < 40; ++i)
        deep = "SELECT ENAME FROM EMP WHERE ENO IN (" + deep + ")";
    // Each level resolves the one inside it again for every text it makes,
    // so shallower nesting that would take hours, or many sub-selects in
    // each, is refused as well.
    std::string chain = "SELECT ENAME FROM EMP WHERE ENO = 1";
    // Twelve levels with one sub-select in each, far fewer than the forty above, yet still more
    // than is accepted.
    for (int i = 0; i < 12; ++i)
        chain = "SELECT ENO FROM EMP WHERE ENO IN (" + chain + ")";
    std::string wide = "SELECT ENO FROM EMP WHERE ENO = 1";
    // Each round puts eight copies of the text so far into a new one: 8 sub-selects, then 8 * 9 =
    // 72, then 8 * 73 = 584, and the wrapping below makes 585. They are only four deep, less than
    // the five accepted further down, so it is their number that has to be refused.
    for (int level = 0; level < 3; ++level) {
        std::string next = "SELECT ENO FROM EMP WHERE ENO = 2";
        for (int i = 0; i < 8; ++i)
            next += " OR ENO IN (" + wide + ")";
        wide = next;
    }
    wide = "SELECT ENO FROM EMP WHERE ENO IN (" + wide + ")";
    for (const std::string& refused : {deep, chain, wide}) {
        // The result of SetText is not checked; the refusal is looked for in Validate, with the
        // message for sub-selects nested too deeply, and it leaves no run-time text.
        m_select->SetText(refused.c_str());
        const DulSqlError* error = m_select->Validate(1);
        EXPECT_EQ(error->Message(), 22114u) << MessageOf(*error);
        EXPECT_EQ(RunTime(*m_select), "");
    }
    std::string fine = "SELECT ENO FROM EMP WHERE ENO = 1";
    // Five levels must still work, so the limit does not shut out ordinary nesting. Only the
    // outermost level, made when i is 4, selects ENAME; the inner ones give ENO, which is what IN
    // compares. The innermost ENO = 1 leads to Ann.
    for (int i = 0; i < 5; ++i)
        fine = "SELECT " + std::string(i == 4 ? "ENAME" : "ENO") + " FROM EMP WHERE ENO IN (" + fine + ")";
    m_select->SetText(fine.c_str());
    ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    CString text;
    // Calls GetRunTimeText directly instead of the helper, which drops its error, so a failure
    // here can be printed with its message.
    DulSqlError failure;
    m_select->GetRunTimeText(text, failure);
    EXPECT_EQ(SortedRows(Str(text)), "Ann;") << MessageOf(failure) << Str(text);
}

} // namespace
