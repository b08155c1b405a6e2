// Condition clauses: validation against SQLite, an edit-sequence table whose
// conditions run on SQLite, display elements, joins written in WHERE,
// archives and hostile texts.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"
#include "TestLocale.h"

#include <DulAbstractSyntaxTree.h>
#include <DulColumnReference.h>
#include <DulConditionClause.h>
#include <DulGrammarCodes.h>
#include <DulJoinList.h>
#include <DulPredicate.h>
#include <DulTableAlias.h>
#include <KvlOrvel30Mgr.h>
#include <KvlSqlFormat.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Checks that condition clauses keep their tree, text and result rows in agreement through
// validation, edits, join extraction and archives. Tests build a clause with Make, which parses
// and validates it on the fixture's select, then compare its text from TextOf, its tree through
// SameTree, or the rows its run-time text selects through Ids. The rows come from a small PEOPLE
// table filled anew for each test, so SQLite decides whether a rewritten condition still means the
// same.
std::string TextOf(DulConditionClause& clause)
{
    CString text;
    clause.GetText(text);
    text.TrimLeft();
    return Str(text);
}

// Kinds, texts and blanks of two trees, node for node.
bool SameTree(const DulAbstractSyntaxTree* a, const DulAbstractSyntaxTree* b)
{
    // Peers are walked in the loop and children by recursion, so the depth of the recursion is the
    // depth of the tree, not the length of a list. Starting at a node also compares the peers to
    // its right.
    for (; a != nullptr && b != nullptr; a = a->GetRightPeer(), b = b->GetRightPeer()) {
        if (a->GetType() != b->GetType() || a->HasSpaceBefore() != b->HasSpaceBefore() ||
            a->GetSymbol() != b->GetSymbol() || !SameTree(a->GetFirstChild(), b->GetFirstChild()))
            return false;
    }
    // The loop ends as soon as one list ends. The pointers are then equal just when both are null,
    // so an extra peer on either side makes the trees differ.
    return a == b;
}

class ConditionClauseTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        // Dropping the table first lets the setup run whether or not an earlier test left one
        // behind, and with it the rows that test may have added.
        RefsExec("DROP TABLE IF EXISTS PEOPLE");
        RefsExec("CREATE TABLE PEOPLE (ID INTEGER, NAME VARCHAR(20), CITY VARCHAR(20))");
        // The expected IDs in the tests come from these rows: Oslo has 1 and 3, Rome 2 and 5,
        // Paris 4. The name of 5 holds a quote, so a literal for it must double that quote.
        RefsExec("INSERT INTO PEOPLE VALUES (1,'Ann','Oslo'),(2,'Bob','Rome'),(3,'Cy','Oslo'),"
                 "(4,'Di','Paris'),(5,'O''Brien','Rome')");
        AddTable("PEOPLE", "P");
    }
    void TearDown() override
    {
        RefsSqliteTest::TearDown();
    }
    DulFromClause& From() { return m_select->FromClause(); }
    // The table must be in the FROM clause before a clause is made from a text that names its
    // columns, since names are resolved while the clause is built.
    void AddTable(const char* table, const char* alias)
    {
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString(table), Null(), Null());
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        From().InsertAlias(DulTableAlias(alias, reference, nullptr), -1);
    }
    // A fresh EVENTS table (an integer, a date and a character column) as E.
    void AddEvents()
    {
        // EVENTS stays empty: the tests that use it need the types of its columns, not rows.
        RefsExec("DROP TABLE IF EXISTS EVENTS");
        RefsExec("CREATE TABLE EVENTS (ID INTEGER, ON_DAY DATE, NOTE VARCHAR(20))");
        AddTable("EVENTS", "E");
    }
    // Giving the FROM clause makes the constructor validate as well as parse; a clause built with
    // null in that place stays as parsed. The clause works with the fixture's managers and select,
    // so it must not outlive the test.
    std::unique_ptr<DulConditionClause> Make(const char* text)
    {
        return std::make_unique<DulConditionClause>(CString(text), m_statement->GetLocalVariableManager(),
                                                    m_statement->GetGlobalVariableManager(), m_manager.get(),
                                                    &From(), m_select->GetSelectClause(), m_select);
    }
    // The IDs the clause's run-time text selects from PEOPLE.
    std::string Ids(const DulConditionClause& clause)
    {
        // The run-time text carries no WHERE of its own, so the keyword is put before it. Sorting
        // by ID makes the result independent of the order in which SQLite finds the rows, as in
        // "1;3;".
        CString text;
        DulSqlError error;
        EXPECT_TRUE(clause.GetRunTimeText(text, error)) << MessageOf(error);
        return RefsRows("SELECT P.ID FROM PEOPLE P WHERE " + Str(text) + " ORDER BY 1");
    }
};

// An unqualified name that is no column becomes a character constant, with inner quotes doubled. A
// qualified name cannot be meant as a constant, so P.SMITH is an error.
TEST_F(ConditionClauseTest, ValidationResolvesNamesAndTurnsUnknownNamesIntoConstants)
{
    struct {
        const char* text;
        const char* after; // null: an error
        unsigned message;
    } cases[] = {
        {"CITY = Oslo", "CITY = 'Oslo'", 0},
        {"NAME = \"O'Brien\"", "NAME = 'O''Brien'", 0},
        {"ID > 2 AND NOT (CITY = Rome OR ID = 1)", nullptr, 0},
        {"P.SMITH = 1", nullptr, 22338},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto clause = Make(c.text);
        const DulSqlError& error = *clause->GetSqlError();
        if (c.message != 0) {
            EXPECT_TRUE(error.HasError());
            EXPECT_EQ(error.Message(), c.message) << MessageOf(error);
            continue;
        }
        ASSERT_FALSE(error.HasError()) << MessageOf(error);
        if (c.after != nullptr) {
            EXPECT_NE(TextOf(*clause).find(c.after), std::string::npos) << TextOf(*clause);
        }
        EXPECT_GT(clause->GetNumberOfColumns(), 0);
    }
    EXPECT_EQ(Ids(*Make("CITY = Oslo")), "1;3;");
    EXPECT_EQ(Ids(*Make("NAME = \"O'Brien\"")), "5;");
    // ID > 2 leaves 3, 4 and 5; the negated group takes away Rome, which is 5, and ID 1, which
    // gives 3 and 4.
    EXPECT_EQ(Ids(*Make("P.ID > 2 AND NOT (CITY = Rome OR ID = 1)")), "3;4;");
}

using Edit = std::function<void(DulConditionClause&)>;

// Each case edits a valid clause and checks its text, its rows and its tree. The rows catch what
// the text hides: ID = 1 AND ID = 2 OR ID = 4 gives just 4, because AND binds before OR.
TEST_F(ConditionClauseTest, EditSequencesGiveTheirTextsAndRows)
{
    // The first predicate has no conjunction, so in "add at 0" the OR asked for is not used and
    // the old first line is joined with AND, which no row meets. A position past the end appends
    // with the conjunction asked, while -1 appends with AND whatever is asked. A group left with
    // one predicate or none loses its parentheses.
    struct {
        const char* name;
        const char* start;
        Edit edit;
        const char* text;
        const char* ids;
    } cases[] = {
        {"add at 0", "ID = 2", [](auto& c) { c.AddPredicate("ID = 3", ConjunctionOr, 0, 0); }, "ID = 3 AND ID = 2", ""},
        {"add in the middle", "ID = 1 OR ID = 4",
         [](auto& c) { c.AddPredicate("ID = 2", ConjunctionOr, 0, 1); }, "ID = 1 OR ID = 2 OR ID = 4", "1;2;4;"},
        {"append keeps OR past the end", "ID = 1",
         [](auto& c) { c.AddPredicate("ID = 5", ConjunctionOr, 0, 7); }, "ID = 1 OR ID = 5", "1;5;"},
        {"append with -1 joins with AND", "ID > 1",
         [](auto& c) { c.AddPredicate("ID < 3", ConjunctionOr, 1, -1); }, "ID > 1 AND NOT ID < 3", "3;4;5;"},
        {"add in the middle: the new line has the conjunction asked, the next keeps its own", "ID = 1 OR ID = 4",
         [](auto& c) { c.AddPredicate("ID = 2", ConjunctionAnd, 0, 1); }, "ID = 1 AND ID = 2 OR ID = 4", "4;"},
        {"add before a group goes into it, each line with its conjunction", "ID = 1 OR (ID = 2 OR ID = 3)",
         [](auto& c) { c.AddPredicate("CITY = 'Oslo'", ConjunctionAnd, 0, 1); },
         "ID = 1 AND ( CITY = 'Oslo' OR ID = 2 OR ID = 3 )", "1;"},
        {"replace", "ID = 1 OR ID = 2", [](auto& c) { c.ReplacePredicateAt(1, "ID = 4", ConjunctionAnd, 1); },
         "ID = 1 OR ID = 4", "1;4;"},
        {"remove the first", "ID = 1 OR ID = 2", [](auto& c) { delete c.RemovePredicateAt(0); }, "ID = 2", "2;"},
        {"delete the only predicate of a group", "ID = 1 OR (ID = 2)",
         [](auto& c) { c.DeletePredicateAt(1); }, "ID = 1", "1;"},
        {"delete one of two in a group", "ID > 4 OR (ID = 1 OR ID = 2)",
         [](auto& c) { c.DeletePredicateAt(2); }, "ID > 4 OR ID = 1", "1;5;"},
        {"group", "ID = 1 OR ID = 2 AND CITY = 'Rome'", [](auto& c) { EXPECT_TRUE(c.GroupPredicates(0, 1)); },
         "( ID = 1 OR ID = 2) AND CITY = 'Rome'", "2;"},
        {"ungroup", "(ID = 1 OR ID = 2) AND CITY = 'Rome'", [](auto& c) { EXPECT_TRUE(c.UngroupPredicates(0, 1)); },
         "ID = 1 OR ID = 2 AND CITY = 'Rome'", "1;2;"},
        {"negate a predicate", "ID < 3", [](auto& c) { EXPECT_TRUE(c.NegateAt(0)); }, "NOT ID < 3", "3;4;5;"},
        {"negate a group", "(ID = 1 OR ID = 2) AND ID < 5",
         [](auto& c) { EXPECT_TRUE(c.NegateGroup(0, 1)); }, "NOT (ID = 1 OR ID = 2 ) AND ID < 5", "3;4;"},
        {"set a conjunction", "ID = 1 AND ID = 2", [](auto& c) { EXPECT_TRUE(c.SetConjunctionAt(1, ConjunctionOr)); },
         "ID = 1 OR ID = 2", "1;2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clause = Make(c.start);
        ASSERT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
        c.edit(*clause);
        EXPECT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
        std::string text = TextOf(*clause);
        // Blanks are dropped from both sides before the comparison, because an edited tree and a
        // parsed one place them differently around parentheses. The rows and the trees below cover
        // what this leaves out.
        std::string squeezed;
        for (char ch : text)
            if (ch != ' ')
                squeezed += ch;
        std::string expected;
        for (const char* p = c.text; *p; ++p)
            if (*p != ' ')
                expected += *p;
        EXPECT_EQ(squeezed, expected) << text;
        EXPECT_EQ(Ids(*clause), c.ids);
        // Validation after an edit gives the tree that validating the text gives.
        clause->Validate();
        // The text was taken before the validation, so the two trees reach the same state by
        // different ways: one edited and validated, the other parsed from the edited text.
        auto parsed = Make(text.c_str());
        EXPECT_TRUE(SameTree(clause->GetParse(), parsed->GetParse())) << text;
    }
}

// An empty clause is valid and its run-time text is empty, reported as success. Callers must
// therefore test the text before writing a WHERE in front of it.
TEST_F(ConditionClauseTest, DeletingTheLastPredicateLeavesAnEmptyValidClause)
{
    auto clause = Make("ID = 1");
    EXPECT_TRUE(clause->DeletePredicateAt(0));
    EXPECT_EQ(clause->GetNumberOfPredicates(), 0);
    EXPECT_FALSE(clause->GetSqlError()->HasError());
    CString text;
    DulSqlError error;
    EXPECT_TRUE(clause->GetRunTimeText(text, error));
    EXPECT_TRUE(text.IsEmpty());
    // Position 5 lies past the end of an empty clause, so the predicate becomes the first one. The
    // OR is dropped, and it cannot be set at position 0 afterwards either.
    clause->AddPredicate("ID = 2", ConjunctionOr, 0, 5);
    EXPECT_EQ(TextOf(*clause), "ID = 2");
    EXPECT_EQ(clause->GetConjunctionAt(0), ConjunctionNone);
    EXPECT_FALSE(clause->SetConjunctionAt(0, ConjunctionOr));
}

// The clause has the positions 0 and 1. Calls outside them are refused through their return value,
// and neither the clause nor an output argument may change.
TEST_F(ConditionClauseTest, PositionsOutOfRangeChangeNothing)
{
    auto clause = Make("ID = 1 OR ID = 2");
    const std::string before = TextOf(*clause);
    DulPredicate untouched(CString("ID = 9"), ConjunctionAnd, 0);
    EXPECT_TRUE(clause->ReplacePredicateAt(5, "ID = 3", ConjunctionAnd, 0)->HasError());
    EXPECT_EQ(clause->RemovePredicateAt(-1), nullptr);
    EXPECT_FALSE(clause->DeletePredicateAt(2));
    EXPECT_FALSE(clause->NegateAt(9));
    EXPECT_FALSE(clause->SetConjunctionAt(3, ConjunctionAnd));
    EXPECT_FALSE(clause->GroupPredicates(1, 4));
    // Both positions exist here, but no group stands around them, so there is nothing to negate.
    EXPECT_FALSE(clause->NegateGroup(0, 1));
    EXPECT_FALSE(clause->GetPredicateAt(2, untouched));
    // The clause has no joins, so even index 0 is past the end; the predicate passed in must keep
    // its ID = 9.
    EXPECT_EQ(clause->GetJoinAt(0, untouched), -1);
    DulJoin join;
    EXPECT_EQ(clause->GetJoinAt(3, join), -1);
    CString element;
    EXPECT_FALSE(clause->GetDisplayElementAt(2, element, 0, 0));
    EXPECT_EQ(TextOf(*clause), before);
    CString kept;
    untouched.GetPredicateText(kept);
    EXPECT_EQ(Str(kept), "ID = 9");
}

// An element is one predicate with its conjunction in front, the parentheses that open at it and
// those that close after it. The NOT of a group stands before its opening parenthesis and the NOT
// of a predicate directly before the predicate.
TEST_F(ConditionClauseTest, DisplayElementsShowGroupsAndNot)
{
    auto clause = Make("ID = 1 AND ( ( NOT CITY = Oslo OR ID = 2 ) OR ID = 3 ) AND NOT ( ID = 4 OR ID = 5 )");
    ASSERT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
    std::vector<std::string> elements;
    for (int i = 0; i < clause->GetNumberOfPredicates(); ++i) {
        CString element;
        ASSERT_TRUE(clause->GetDisplayElementAt(i, element, 0, 0));
        elements.push_back(Str(element));
    }
    const std::vector<std::string> expected = {
        "ID = 1", "AND ( ( NOT CITY = 'Oslo'", "OR ID = 2 )", "OR ID = 3 )", "AND NOT ( ID = 4",
        "OR ID = 5 )"};
    EXPECT_EQ(elements, expected);
    // The elements joined make the condition again.
    std::string joined;
    // The elements hold the conjunctions and the parentheses between them, so joining them with
    // blanks is enough to get a condition SQLite can run.
    for (const auto& e : elements)
        joined += e + " ";
    EXPECT_EQ(RefsRows("SELECT P.ID FROM PEOPLE P WHERE " + joined + " ORDER BY 1"), Ids(*clause));
}

// The system and run-time texts, and the clause in the run-time format.
std::vector<std::string> Texts(const DulConditionClause& clause)
{
    // The three texts are returned in one list, so a single comparison covers them and a failure
    // shows which one differs by its place.
    CString system, runTime, sql;
    clause.GetSystemText(system);
    DulSqlError error;
    clause.GetRunTimeText(runTime, error);
    clause.GetSqlText(KvlSqlFormat(OrvelRuntimeFormat), sql, error);
    return {Str(system), Str(runTime), Str(sql)};
}

// The texts of a copy whose tree counts as edited, so they are written from
// texts parsed again.
std::vector<std::string> TextsAsEdited(const DulConditionClause& clause)
{
    DulConditionClause copy(clause);
    // The cast selects the assignment of the base class, so the tree is set again without the
    // clause's own assignment, while the rest stays as the copy constructor made it.
    static_cast<DulSqlObject&>(copy) = clause;
    return Texts(copy);
}

TEST_F(ConditionClauseTest, TextsOfValidatedAndEditedClausesAreTheTextsOfTheirParsedText)
{
    // Double blanks, doubled quotes, an empty literal and a parenthesis inside quotes are here
    // because a text written straight from the tree must not treat them as layout. The nested
    // sub-queries also refer to columns of the outer table.
    const char* texts[] = {
        "NAME = 'a  b' AND CITY = 'x'",
        "NAME = 'it''s' OR NAME = '' OR NAME = ' '",
        "ID IN (1, 2,3) OR NAME LIKE 'A%'",
        "ID = 1 AND ( CITY = Rome OR NOT NAME = 'Bob' )",
        "NAME || 'x' = 'Annx' AND SUBSTR(CITY, 1, 2) = 'Os'",
        "COUNT(*) > 1 AND CITY <> Paris",
        "YEAR('1999-12-31') = 1999 AND ID > 0",
        "EXISTS (SELECT 1 FROM CUSTOMERS C WHERE C.CITY = 'Oslo') AND ID < 3",
        "P.ID IN (SELECT C.ID FROM CUSTOMERS C WHERE C.CITY = 'a  (b') OR P.ID = 5",
        "ID IN (SELECT ID FROM CUSTOMERS WHERE CITY = 'Oslo')",
        "EXISTS (SELECT 1 FROM CUSTOMERS C WHERE C.ID = P.ID AND C.CITY = P.CITY) AND ID < 3",
        "NAME IN (SELECT CITY FROM CUSTOMERS WHERE ID IN (SELECT ID FROM PEOPLE WHERE CITY = NAME))",
        "ID < (SELECT MAX(C.ID) FROM CUSTOMERS C) AND NOT ( CITY = 'Oslo' OR ID IN (SELECT ID FROM CUSTOMERS) )",
        "ID > (SELECT MIN(ID) FROM CUSTOMERS) AND ID IN (SELECT ID FROM CUSTOMERS WHERE CITY <> 'x') OR P.NAME = Bob",
        "SUBSTR(NAME, 1, 1) = 'A' OR ID = (SELECT MAX(ID) FROM CUSTOMERS)",
    };
    // The results of the edits are not checked. The text with a single predicate has no position
    // 1, so setting a conjunction or grouping there is refused, and the texts must agree all the
    // same.
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"none", [](auto&) {}},
        {"add", [](auto& c) { c.AddPredicate("NAME = 'Cy'", ConjunctionOr, 0, 1); }},
        {"replace", [](auto& c) { c.ReplacePredicateAt(0, "ID  >  4", ConjunctionAnd, 0); }},
        {"negate", [](auto& c) { c.NegateAt(0); }},
        {"conjunction", [](auto& c) { c.SetConjunctionAt(1, ConjunctionOr); }},
        {"group", [](auto& c) { c.GroupPredicates(0, 1); }},
        {"delete", [](auto& c) { c.DeletePredicateAt(0); }},
    };
    for (const char* text : texts) {
        for (const auto& [name, edit] : edits) {
            SCOPED_TRACE(std::string(text) + " / " + name);
            // An edit changes the clause, so each of the 15 texts times 7 edits starts from a new
            // one.
            auto clause = Make(text);
            ASSERT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
            edit(*clause);
            EXPECT_EQ(Texts(*clause), TextsAsEdited(*clause));
        }
    }
}

TEST_F(ConditionClauseTest, JoinsWrittenInWhereMoveIntoTheJoinLists)
{
    AddTable("ORDERS", "O");
    // Of the comparisons between P and O just the first is a join: it stands at the top level
    // under AND. The second is an alternative inside an OR group and the last is negated, so
    // neither may leave the condition.
    auto clause = Make("P.ID = O.ID AND P.CITY = 'Rome' AND (P.ID = O.ID OR P.ID = 3) AND NOT P.ID = O.AMT");
    ASSERT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
    EXPECT_EQ(clause->GetNumberOfJoins(), 1);
    DulPredicate join;
    EXPECT_EQ(clause->GetJoinAt(0, join), 0);
    CObArray lists;
    EXPECT_EQ(clause->ExtractJoins(lists), 1);
    // There are two lists for the two tables P and O, and the join lands in the second.
    ASSERT_EQ(lists.GetSize(), 2);
    EXPECT_EQ(static_cast<DulJoinList*>(lists[1])->GetNumberOfJoins(), 1);
    // The string searched for ends in AND, so it matches the extracted join but not the grouped
    // comparison, which is followed by OR. Of five predicates four remain.
    EXPECT_EQ(TextOf(*clause).find("ID = O.ID AND"), std::string::npos) << TextOf(*clause);
    EXPECT_EQ(clause->GetNumberOfPredicates(), 4);

    clause->SetJoinList(&lists);
    CString text;
    DulSqlError error;
    // Given the lists, the run-time text takes the join back in. Without it P and O would be
    // combined freely and the select could return more rows than the one expected.
    ASSERT_TRUE(clause->GetRunTimeText(text, lists, error)) << MessageOf(error);
    EXPECT_EQ(RefsRows("SELECT P.ID FROM PEOPLE P, ORDERS O WHERE " + Str(text)), "2;");
    KvlSqlFormat format(OrvelRuntimeFormat);
    clause->GetSqlText(format, text, error);
    // Searching backwards from position 0 can match just at the start, so a result of 0 means that
    // the text begins with WHERE.
    EXPECT_EQ(Str(text).rfind("WHERE", 0), 0u) << Str(text);
    EXPECT_EQ(RefsRows("SELECT P.ID FROM PEOPLE P, ORDERS O " + Str(text)), "2;");

    // With an outer join in the FROM clause no join is written into WHERE.
    m_select->ClearJoinLists();
    // Append copies pointers, so the select and the local array now refer to the same join lists.
    // The join type set through lists[1] is therefore seen by the select as well.
    m_select->JoinLists().Append(lists);
    static_cast<DulJoinList*>(lists[1])->SetJoinType(DulJoinList::LeftOuterJoin);
    clause->SetJoinList(&m_select->JoinLists());
    clause->GetSqlText(format, text, error);
    const std::string outer = Str(text);
    // The first and the last occurrence are the same place, so O.ID is written once. A second one
    // would mean that the outer join was also put into WHERE, where it would drop the rows the
    // outer join keeps.
    EXPECT_EQ(outer.find("O.ID"), outer.rfind("O.ID")) << outer; // only the grouped comparison
    EXPECT_EQ(outer.rfind("WHERE ", 0), 0u) << outer;
}

// The joins counted and fetched on the condition's own nodes are those its
// predicates, fetched one by one as copies, are found to be.
TEST_F(ConditionClauseTest, JoinsReadOnTheConditionAreThoseOfItsPredicateCopies)
{
    AddTable("ORDERS", "O");
    // A join compares columns of two different tables, stands outside parentheses and has no NOT.
    // The operator need not be equality and a side may be an expression, as in P.ID + 1 = O.ID.
    // BETWEEN, IN and a comparison within one table do not count, and an OR at the same level
    // rules out all of them.
    struct {
        const char* text;
        const char* joins; // the indexes of the joins, each followed by ";"
    } cases[] = {
        {"P.ID = O.ID", "0;"},
        {"O.ID = P.ID AND P.NAME = O.NAME", "0;1;"},
        {"NOT P.ID = O.ID AND P.ID = O.ID", "1;"},
        {"P.ID = O.ID OR P.ID = 3", ""},
        {"P.CITY = 'Rome' AND P.ID + 1 = O.ID", "1;"},
        {"( P.ID = O.ID ) AND P.ID = O.ID", "1;"},
        {"P.ID = P.ID + 1 AND ID = 4 AND CITY = Oslo", ""},
        {"P.ID IN (1, 2, 3) AND P.ID = O.ID AND P.NAME LIKE 'A%'", "1;"},
        {"P.ID BETWEEN O.ID AND 5 AND P.ID = O.ID", "1;"},
        {"P.ID IN (SELECT C.ID FROM CUSTOMERS C) AND O.ID = P.ID", "1;"},
        {"P.ID = (SELECT MAX(C.ID) FROM CUSTOMERS C) AND P.ID > O.ID", "1;"},
        {"P.ID = O.ID AND NOT ( P.ID = O.ID OR P.ID = 2 ) AND O.NAME = P.CITY", "0;3;"},
        // AND binds before OR: no comparison here holds for every row.
        {"P.ID = O.ID AND P.NAME = O.NAME OR P.ID = 1", ""},
        {"P.ID = O.ID AND ( P.NAME = O.NAME OR P.ID = 1 )", "0;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto clause = Make(c.text);
        ASSERT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
        // The joins are found in two ways: here by asking about a copy of each predicate, and
        // below by fetching them by their number.
        std::string copies;
        for (int i = 0; i < clause->GetNumberOfPredicates(); ++i) {
            DulPredicate predicate;
            ASSERT_TRUE(clause->GetPredicateAt(i, predicate));
            if (clause->IsJoin(predicate, i))
                copies += std::to_string(i) + ";";
        }
        EXPECT_EQ(copies, c.joins);
        std::string found;
        for (int n = 0; n < clause->GetNumberOfJoins(); ++n) {
            DulPredicate join, copy;
            // The argument counts joins while the result is a predicate index. In the case
            // expecting "0;3;" join 1 is predicate 3, since the negated group takes the positions
            // 1 and 2.
            const int i = clause->GetJoinAt(n, join);
            found += std::to_string(i) + ";";
            ASSERT_TRUE(clause->GetPredicateAt(i, copy));
            CString text, expected;
            join.GetText(text);
            copy.GetText(expected);
            EXPECT_EQ(Str(text), Str(expected));
        }
        EXPECT_EQ(found, c.joins);
        // The index equal to the number of joins is the first one past the end. The call must give
        // -1 and leave the conjunction, the NOT and the text of this predicate as they are.
        DulPredicate untouched(CString("P.ID = 9"), ConjunctionOr, 1);
        EXPECT_EQ(clause->GetJoinAt(clause->GetNumberOfJoins(), untouched), -1);
        CString text;
        untouched.GetText(text);
        EXPECT_EQ(Str(text), "OR NOT P.ID = 9");
    }
}

// A predicate's text in either literal format holds its function calls
// written out, and its CASE laid out only when asked.
TEST_F(ConditionClauseTest, PredicateTextsWriteCallsAndLayOutCases)
{
    // The text of a predicate has neither its conjunction nor its NOT, so the case with NOT SUBSTR
    // expects the bare comparison. A sub-query is laid out over several lines in the regional
    // format whether or not the layout was asked for, and stays on one line in the ODBC format.
    struct {
        const char* text;
        // Regional, regional laid out, described, described laid out.
        const char* expected[4];
    } cases[] = {
        {"ID = 1", {"ID = 1", "ID = 1", "ID = 1", "ID = 1"}},
        {"UCASE(NAME) = 'ANN'", {"UCASE( NAME ) = 'ANN'", "UCASE( NAME ) = 'ANN'", "UCASE( NAME ) = 'ANN'", "UCASE( NAME ) = 'ANN'"}},
        {"CASE WHEN ID > 2 THEN 'x' ELSE 'y' END = 'x'", {"CASE WHEN ID > 2 THEN 'x' ELSE 'y' END = 'x'", "CASE \r\n\tWHEN ID > 2 THEN 'x' \r\n\tELSE 'y' \r\nEND = 'x'", "CASE WHEN ID > 2 THEN 'x' ELSE 'y' END = 'x'", "CASE \r\n\tWHEN ID > 2 THEN 'x' \r\n\tELSE 'y' \r\nEND = 'x'"}},
        {"CASE WHEN ID > 2 THEN UCASE(NAME) ELSE LCASE(CITY) END = 'OSLO'", {"CASE WHEN ID > 2 THEN UCASE( NAME ) ELSE LCASE( CITY ) END = 'OSLO'", "CASE \r\n\tWHEN ID > 2 THEN UCASE ( NAME ) \r\n\tELSE LCASE ( CITY ) \r\nEND = 'OSLO'", "CASE WHEN ID > 2 THEN UCASE( NAME ) ELSE LCASE( CITY ) END = 'OSLO'", "CASE \r\n\tWHEN ID > 2 THEN UCASE ( NAME ) \r\n\tELSE LCASE ( CITY ) \r\nEND = 'OSLO'"}},
        {"NOT SUBSTR(CITY, 1, 2) IN ('Os', 'Ro')", {"SUBSTR( CITY, 1, 2 ) IN( 'Os', 'Ro' )", "SUBSTR( CITY, 1, 2 ) IN( 'Os', 'Ro' )", "SUBSTR( CITY, 1, 2 ) IN( 'Os', 'Ro' )", "SUBSTR( CITY, 1, 2 ) IN( 'Os', 'Ro' )"}},
        {"YEAR('1999-12-31') = 1999", {"YEAR( '12/31/1999' ) = 1999", "YEAR( '12/31/1999' ) = 1999", "YEAR( { d '1999-12-31' } ) = 1999", "YEAR( { d '1999-12-31' } ) = 1999"}},
        {"CASE WHEN MONTH('2001-02-03') = 2 THEN ID END > 1 OR ID = 2", {"CASE WHEN MONTH( '02/03/2001' ) = 2 THEN ID END > 1", "CASE \r\n\tWHEN MONTH ( '02/03/2001' ) = 2 THEN ID \r\nEND > 1", "CASE WHEN MONTH( { d '2001-02-03' } ) = 2 THEN ID END > 1", "CASE \r\n\tWHEN MONTH ( { d '2001-02-03' } ) = 2 THEN ID \r\nEND > 1"}},
        {"ID IN (SELECT C.ID FROM CUSTOMERS C WHERE UCASE(C.CITY) = 'OSLO')", {"ID IN( SELECT \r\n\t\tC.ID \r\n\tFROM \r\n\t\tCUSTOMERS C \r\n\tWHERE \r\n\t\tUCASE( C.CITY ) = 'OSLO' \r\n\t )", "ID IN( SELECT \r\n\t\tC.ID \r\n\tFROM \r\n\t\tCUSTOMERS C \r\n\tWHERE \r\n\t\tUCASE( C.CITY ) = 'OSLO' \r\n\t )", "ID IN( SELECT C.ID FROM CUSTOMERS C WHERE UCASE( C.CITY ) = 'OSLO' )", "ID IN( SELECT C.ID FROM CUSTOMERS C WHERE UCASE( C.CITY ) = 'OSLO' )"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto clause = Make(c.text);
        ASSERT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
        for (int k = 0; k < 4; ++k) {
            // The index k stands for two switches: 0 and 1 are regional, 2 and 3 use ODBC escapes,
            // and odd values ask for the layout. For k = 3 a date is written as { d '1999-12-31' }
            // and a CASE is broken into lines.
            const auto format = k < 2 ? DulSqlObject::RegionalLiterals : DulSqlObject::OdbcEscapeLiterals;
            CString text;
            ASSERT_TRUE(clause->GetPredicateAt(0, text, format, k % 2));
            EXPECT_EQ(Str(text), c.expected[k]) << k;
        }
    }
}

// The set function COUNT makes the condition a HAVING clause, so the texts must begin with that
// word and run after a GROUP BY. Oslo and Rome have two rows each; Paris has one and is also
// excluded by name.
TEST_F(ConditionClauseTest, HavingTextsAndTheTextFormsRunOnSqlite)
{
    auto having = Make("COUNT(*) > 1 AND CITY <> Paris");
    ASSERT_FALSE(having->GetSqlError()->HasError()) << MessageOf(*having->GetSqlError());
    const std::string grouped = "SELECT P.CITY FROM PEOPLE P GROUP BY P.CITY ";
    for (SqlTextFormat preset : {OrvelRuntimeFormat, OrvelEditTextFormat, OrvelDialogListFormat}) {
        SCOPED_TRACE(preset);
        CString text;
        DulSqlError error;
        ASSERT_TRUE(having->GetSqlText(KvlSqlFormat(preset), text, error)) << MessageOf(error);
        if (text.IsEmpty())
            continue; // a format without a text of its own
        EXPECT_EQ(Str(text).rfind("HAVING ", 0), 0u) << Str(text);
        EXPECT_EQ(RefsRows(grouped + Str(text) + " ORDER BY 1"), "Oslo;Rome;");
    }
    CString formatted;
    having->GetFormattedText(formatted);
    // The formatted text has no keyword. Each predicate starts a line of its own, indented by a
    // tab, with its conjunction in front.
    EXPECT_EQ(Str(formatted), "\r\n\tCOUNT( * ) > 1\r\n\tAND CITY <> 'Paris'");
    CString system;
    having->GetSystemText(system);
    EXPECT_EQ(RefsRows(grouped + "HAVING " + Str(system) + " ORDER BY 1"), "Oslo;Rome;");

    // A set function or a SELECT inside parentheses does not decide the kind of clause: this one
    // runs after WHERE. The EXISTS holds for all rows, so ID < 3 alone selects 1 and 2.
    auto nested = Make("EXISTS (SELECT 1 FROM CUSTOMERS C WHERE C.CITY = 'Oslo') AND ID < 3");
    ASSERT_FALSE(nested->GetSqlError()->HasError()) << MessageOf(*nested->GetSqlError());
    EXPECT_EQ(Ids(*nested), "1;2;");
}

TEST_F(ConditionClauseTest, ArchivesComeBackAndDamageChangesNothing)
{
    auto clause = Make("CITY = Oslo OR NOT (ID = 4)");
    const std::vector<BYTE> bytes = StoreObject(*clause);
    auto other = Make("ID = 5");
    // The target already holds another condition, so the load has to replace its tree and its
    // columns and not add to them.
    ASSERT_TRUE(LoadObject(*other, bytes));
    EXPECT_TRUE(*other == *clause);
    EXPECT_EQ(other->GetNumberOfColumns(), clause->GetNumberOfColumns());
    // The archive is cut after one byte, in the middle and one byte before its end. Even the last
    // cut must fail, and a failed load must leave ID = 5 in the target, so nothing may be taken
    // over before the whole object has been read.
    for (size_t cut : {size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        auto target = Make("ID = 5");
        EXPECT_FALSE(LoadObject(*target, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut)));
        EXPECT_EQ(TextOf(*target), "ID = 5");
    }
}

TEST_F(ConditionClauseTest, AnOlderProductArchiveHasNoMarkerWords)
{
    const std::string text = "CITY = 'Rome' OR ID = 1";
    // Two zero bytes give the number of columns, and one byte holds the length of the text, here
    // 23. A text of 255 characters or more would need a longer length field, so this layout suits
    // short texts.
    std::vector<BYTE> bytes = {0x00, 0x00, static_cast<BYTE>(text.size())}; // no columns, the text
    bytes.insert(bytes.end(), text.begin(), text.end());
    auto clause = Make("ID = 5");
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // The archive is registered as an old one before reading and removed after it. The entry goes
    // by the address of a local archive, so leaving it behind would mark whatever archive came to
    // that address later.
    KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
    clause->Serialize(ar);
    KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    EXPECT_EQ(TextOf(*clause), text);
    // The old form brings the text without columns; they come with the validation that follows,
    // after which Rome gives 2 and 5 and the other side gives 1.
    EXPECT_EQ(clause->GetNumberOfColumns(), 0);
    clause->Validate();
    EXPECT_EQ(Ids(*clause), "1;2;5;");
}

// Text that is not one complete condition is refused both when a clause is made from it and when
// it is added as a predicate. In the second case the clause keeps what it had.
TEST_F(ConditionClauseTest, HostileTextsAreRefused)
{
    for (const char* text : {"(ID = 1", "NAME = 'x", "ID = 1; DROP TABLE PEOPLE", "ID = 1 -- x", "ID = 1)"}) {
        SCOPED_TRACE(text);
        auto clause = Make(text);
        EXPECT_TRUE(clause->GetSqlError()->HasError());
        auto kept = Make("ID = 2");
        EXPECT_TRUE(kept->AddPredicate(CString(text), ConjunctionAnd, 0, -1)->HasError());
        EXPECT_EQ(TextOf(*kept), "ID = 2");
    }
    // A comment is read as a blank: nothing of it reaches the text written.
    auto commented = Make("ID = 1 /* x */ OR ID = 2");
    EXPECT_EQ(TextOf(*commented), "ID = 1 OR ID = 2");
    // The table still has its five rows, so the DROP TABLE in one of the texts was not run.
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM PEOPLE"), "5;");
}

// Line breaks and tabs inside quotes are data: the system text and the
// display elements keep them, and the system text selects the same rows.
TEST_F(ConditionClauseTest, QuotedLineBreaksAndTabsSurviveTheFlatTexts)
{
    // SQLite's char(10) and char(9) put a real line break and a real tab into the row, so the
    // literals match just when these characters reach the database unchanged.
    RefsExec("INSERT INTO PEOPLE VALUES (6, 'Li' || char(10) || 'ne', 'Ta' || char(9) || 'b')");
    // The line break after AND and the tab before CITY stand outside quotes and are mere blanks;
    // those inside the quotes are data. The two kinds must be told apart.
    const char* condition = "NAME = 'Li\nne' AND\n\tCITY IN ('Ta\tb', 'x')";
    auto clause = Make(condition);
    ASSERT_FALSE(clause->Validate()->HasError()) << MessageOf(*clause->GetSqlError());
    EXPECT_EQ(Ids(*clause), "6;");
    CString system;
    clause->GetSystemText(system);
    EXPECT_NE(Str(system).find("'Li\nne'"), std::string::npos) << Str(system);
    EXPECT_NE(Str(system).find("'Ta\tb'"), std::string::npos) << Str(system);
    // The system text is made into a clause again, so a quoted break lost on the way would select
    // no row.
    EXPECT_EQ(Ids(*Make(Str(system).c_str())), "6;");
    CString element;
    ASSERT_TRUE(clause->GetDisplayElementAt(1, element, 0, 0));
    // The break between AND and CITY has become one blank, while the tab inside the literal is
    // kept.
    EXPECT_EQ(Str(element), "AND CITY IN( 'Ta\tb', 'x' )");
}

// Each sub-query of a display element is written where it stands: also
// nested ones and one after EXISTS. The
// elements joined select the clause's rows.
TEST_F(ConditionClauseTest, DisplayElementsWriteEachSubQueryWhereItStands)
{
    const struct {
        const char* text;
        int selects;
    } cases[] = {
        {"EXISTS (SELECT 1 FROM CUSTOMERS C WHERE C.ID = P.ID) OR ID > (SELECT MAX(ID) - 1 FROM CUSTOMERS)", 2},
        {"ID IN (SELECT ID FROM CUSTOMERS WHERE CITY = 'Oslo') AND ID > (SELECT MIN(ID) FROM CUSTOMERS)", 2},
        {"NOT ID IN (SELECT ID FROM CUSTOMERS WHERE CITY IN (SELECT CITY FROM PEOPLE WHERE NAME = 'Ann')) AND ID < 5",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto clause = Make(c.text);
        ASSERT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
        std::string joined;
        for (int i = 0; i < clause->GetNumberOfPredicates(); ++i) {
            CString element;
            ASSERT_TRUE(clause->GetDisplayElementAt(i, element, 0, 1));
            joined += Str(element) + " ";
        }
        // Counting the word SELECT in the joined text shows that no sub-query was left out or
        // written twice. The search goes on one character after each hit.
        int selects = 0;
        for (size_t at = joined.find("SELECT"); at != std::string::npos; at = joined.find("SELECT", at + 1))
            ++selects;
        EXPECT_EQ(selects, c.selects) << joined;
        EXPECT_EQ(RefsRows("SELECT P.ID FROM PEOPLE P WHERE " + joined + " ORDER BY 1"), Ids(*clause)) << joined;
    }
}

// An IN list's literals are checked where the list stands, and written on a
// copy only when a check may change one: the clause keeps its own text (its
// dates in the ODBC form) while the predicate's text takes the regional one.
TEST_F(ConditionClauseTest, InListTextsCheckTheirLiteralsWithoutEditingTheClause)
{
    AddEvents();
    // Literals are brought to the type of the column on the left: numbers are quoted for NOTE,
    // quoted numbers lose their quotes for the integer ID, and dates take the regional order.
    const struct {
        const char* text;
        const char* predicate;
    } cases[] = {
        {"E.ID IN (1, 2, 3)", "E.ID IN( 1, 2, 3 )"},
        {"E.NOTE IN (1, 'Bob', 2.5)", "NOTE IN( '1', 'Bob', '2.5' )"},
        {"E.ID NOT IN ('2', -5)", "E.ID NOT IN( 2, - 5 )"},
        {"ON_DAY IN ('2001-02-03', '1999-12-31')", "ON_DAY IN( '02/03/2001', '12/31/1999' )"},
        {"NOT ON_DAY IN ('2001-02-03') OR E.ID IN (4)", "ON_DAY IN( '02/03/2001' )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto clause = Make(c.text);
        ASSERT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
        const std::string before = TextOf(*clause);
        CString text;
        ASSERT_TRUE(clause->GetPredicateAt(0, text, DulSqlObject::RegionalLiterals, 1));
        EXPECT_EQ(Str(text), c.predicate);
        // The clause's text is compared after the call because the literals may be rewritten on a
        // copy only; a change here would mean that reading a predicate had edited the clause.
        EXPECT_EQ(TextOf(*clause), before);
    }
}

// A comparison, BETWEEN or LIKE predicate is written from the clause's own
// tree unless a literal check may change it. Where it is said not to, on the
// tree as parsed or as validated, the check on a copy must pass and leave the
// copy node for node as it was; either way the clause writes the text of the
// copy checked in the regional form and keeps its own.
TEST_F(ConditionClauseTest, PredicateLiteralChecksSaidToWriteNothingLeaveTheTreeAsItIs)
{
    AddEvents();
    // Where the two flags differ, validation has already done the work: E.ID = '5' has become E.ID
    // = 5, so a later check finds nothing to change. Dates keep both flags set, because the
    // regional form has to be written on the copy each time. So does 'x' for a number, which
    // cannot be converted.
    const struct {
        const char* text;
        bool parsedMayWrite;
        bool validatedMayWrite;
        const char* predicate;
    } cases[] = {
        {"E.ID = 5", false, false, "E.ID = 5"},
        {"5 < E.ID", false, false, "5 < E.ID"},
        {"E.ID + 1 = 2.5", false, false, "E.ID + 1 = 2.5"},
        {"E.NOTE = 'it''s'", false, false, "NOTE = 'it''s'"},
        {"E.ID = E.ID", false, false, "E.ID = E.ID"},
        {"E.ID IS NULL", false, false, "E.ID IS NULL"},
        {"E.ID BETWEEN 1 AND 10", false, false, "E.ID BETWEEN 1 AND 10"},
        {"5 BETWEEN E.ID AND 7", false, false, "5 BETWEEN E.ID AND 7"},
        {"E.NOTE BETWEEN 'a' AND 'm'", false, false, "NOTE BETWEEN 'a' AND 'm'"},
        {"E.NOTE LIKE 'a%'", false, false, "NOTE LIKE 'a%'"},
        {"E.NOTE = 5", true, false, "NOTE = '5'"},
        {"E.ID = '5'", true, false, "E.ID = 5"},
        {"E.ID = 'x'", true, true, "E.ID = 'x'"},
        {"E.ID <> NULL", true, false, "E.ID IS NOT NULL"},
        {"NULL = E.ID", true, true, "NULL = E.ID"},
        {"E.ID BETWEEN 1 AND '10'", true, false, "E.ID BETWEEN 1 AND 10"},
        {"E.ON_DAY = '2001-02-03'", true, true, "ON_DAY = '02/03/2001'"},
        {"E.ON_DAY > {d '2001-02-03'}", true, true, "ON_DAY > '02/03/2001'"},
    };
    // The lambda returns nothing, as ASSERT_NE requires, and a failure there leaves the lambda and
    // not the test.
    auto checkOnCopy = [&](DulConditionClause& clause, bool mayWrite) {
        DulAbstractSyntaxTree* node = clause.FindConditionPredicate(0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(DulPredicate::LiteralCheckMayWrite(node, &From()), mayWrite);
        DulPredicate copy(node, ConjunctionAnd, 0);
        copy.ValidateElements(&From(), clause.GetGlobalVariableManager(), clause.GetLocalVariableManager(),
                              DulSqlObject::RegionalLiterals);
        if (!mayWrite) {
            EXPECT_FALSE(copy.GetSqlError()->HasError()) << MessageOf(*copy.GetSqlError());
            // The comparison starts at the children because SameTree also walks the peers of its
            // arguments; starting at the predicate would include what follows it in the condition.
            EXPECT_TRUE(SameTree(copy.GetParse()->GetFirstChild(), node->GetFirstChild()));
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Null in place of the FROM clause keeps the tree as parsed. The check is then told the
        // clause separately, through From().
        DulConditionClause parsed(CString(c.text), m_statement->GetLocalVariableManager(),
                                  m_statement->GetGlobalVariableManager(), m_manager.get(), nullptr,
                                  m_select->GetSelectClause(), m_select);
        checkOnCopy(parsed, c.parsedMayWrite);
        auto clause = Make(c.text);
        const std::string before = TextOf(*clause);
        checkOnCopy(*clause, c.validatedMayWrite);
        CString text;
        ASSERT_TRUE(clause->GetPredicateAt(0, text, DulSqlObject::RegionalLiterals, 1));
        EXPECT_EQ(Str(text), c.predicate);
        EXPECT_EQ(TextOf(*clause), before);
    }
}

// A clause given a tree whose sub-queries are still whole validates to the
// tree and text of the same condition parsed from its text: collapsed.
TEST_F(ConditionClauseTest, TreesWithWholeSubQueriesValidateAsTheirText)
{
    const char* texts[] = {
        "ID IN (SELECT ID FROM CUSTOMERS WHERE CITY = 'Oslo')",
        "ID IN (1, 2, 3) AND NAME NOT IN (SELECT CITY FROM CUSTOMERS)",
        "CITY = Oslo AND EXISTS (SELECT 1 FROM CUSTOMERS WHERE CITY = 'x')",
        "ID < (SELECT MAX(ID) FROM CUSTOMERS) OR P.NAME LIKE 'A%'",
        "NAME IN (SELECT CITY FROM CUSTOMERS WHERE ID IN (SELECT ID FROM PEOPLE WHERE CITY = NAME))",
        "ID = 1 AND NAME = 'x'",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A tree as parsed, its sub-queries still whole, and the same text made a clause.
        DulAbstractSyntaxTree* parsed = nullptr;
        DulSqlError error;
        // A result of 0 is success; the tree comes back through the pointer and is held by a
        // unique_ptr from here on.
        ASSERT_EQ(DulSqlObject::ParseText(text, static_cast<int>(std::strlen(text)), parsed,
                                          DulSqlObject::kSearchConditionEntry, error),
                  0);
        std::unique_ptr<DulAbstractSyntaxTree> whole(parsed);
        // The clause begins with an unrelated condition, so the text compared at the end can come
        // just from the tree set next.
        auto clause = Make("ID = 1");
        clause->SetParsedTree(whole.get());
        ASSERT_FALSE(clause->Validate()->HasError()) << MessageOf(*clause->GetSqlError());
        // Collapsing a copy of the validated tree must change nothing, which shows that validation
        // has already collapsed its sub-queries.
        std::unique_ptr<DulAbstractSyntaxTree> collapsed(new DulAbstractSyntaxTree(*clause->GetParse(), 0));
        DulSqlObject::SummarizeSubQueries(collapsed.get());
        EXPECT_TRUE(SameTree(collapsed.get(), clause->GetParse()));
        EXPECT_EQ(TextOf(*clause), TextOf(*Make(text)));
    }
}

// Parsing, display, negation and deletion must handle 5000 nested groups. Code that called itself
// once for each level could run out of stack here.
TEST_F(ConditionClauseTest, DeepNestingIsHandledWithoutRecursion)
{
    std::string deep = "ID = 1";
    for (int i = 0; i < 5000; ++i)
        deep = "(" + deep + ")";
    auto clause = Make(deep.c_str());
    ASSERT_FALSE(clause->GetSqlError()->HasError()) << MessageOf(*clause->GetSqlError());
    CString element;
    ASSERT_TRUE(clause->GetDisplayElementAt(0, element, 0, 0));
    // Each level adds "( " in front and " )" behind, four characters, and ID = 1 has six: 5000 * 4
    // + 6 = 20006.
    EXPECT_EQ(element.GetLength(), 5000 * 4 + 6);
    EXPECT_TRUE(clause->NegateAt(0));
    clause->AddPredicate("ID = 2", ConjunctionOr, 0, 1);
    // Removing the predicate has to remove all the groups around it too, or empty parentheses
    // would be left before ID = 2.
    EXPECT_TRUE(clause->DeletePredicateAt(0));
    EXPECT_EQ(TextOf(*clause), "ID = 2");
}

} // namespace

namespace {

// A column of the clause is found by the name node that names it, and by an
// equal reference from a place in the list on.
TEST_F(ConditionClauseTest, ColumnsAreFoundByTheirNameAndByAnEqualReference)
{
    AddEvents();
    auto clause = Make("P.ID = E.ID AND P.CITY = 'Oslo'");
    ASSERT_FALSE(clause->Validate()->HasError()) << MessageOf(*clause->GetSqlError());
    DulAbstractSyntaxTree* tree = clause->GetParse();
    // Names are counted from 0 in the order of the text: P.ID, E.ID, P.CITY, so index 2 is CITY.
    DulAbstractSyntaxTree* city = tree->FindReference(DulGrammar::ColumnRef, 2);
    const DulColumnReference* found = clause->FindColumn(city);
    ASSERT_NE(found, nullptr);
    CString name;
    (*found)->GetQualifiedName(name, 1);
    EXPECT_EQ(Str(name), "P.CITY");
    // The search begins at the place given and includes it. Starting one further finds nothing, as
    // the clause holds this column once.
    const int at = clause->FindColumnReference(*found, 0);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(*clause->GetColumnAt(at) == *found);
    EXPECT_EQ(clause->FindColumnReference(*found, at + 1), -1);

    auto other = Make("E.NOTE = 'x'");
    ASSERT_FALSE(other->Validate()->HasError());
    // The node comes from another clause and names a column this one does not use. The answer is
    // null, the same as for a null node.
    EXPECT_EQ(clause->FindColumn(other->GetParse()->FindReference(DulGrammar::ColumnRef, 0)), nullptr);
    EXPECT_EQ(clause->FindColumn(nullptr), nullptr);
}

// A predicate for people: literals in the user's form, names as described.
TEST_F(ConditionClauseTest, ADescribedPredicateWritesItsLiteralsInTheUsersForm)
{
    // The settings stand first so that they are in force while the clause is built and its text
    // written; they last as long as this local object.
    TestLocale settings(UnitedStatesItems());
    AddEvents();
    auto clause = Make("E.ID = 1 AND E.ON_DAY = { d '2024-07-04' }");
    ASSERT_FALSE(clause->Validate()->HasError()) << MessageOf(*clause->GetSqlError());
    CString text;
    ASSERT_TRUE(clause->GetDescriptedPredicateAt(1, text, 0));
    // The user's date form has no leading zeros, so 2024-07-04 becomes 7/4/2024. The name is in
    // brackets without a qualifier, as just one table has it, and the AND before the predicate is
    // not part of the text.
    EXPECT_EQ(Str(text), "[ON_DAY] = '7/4/2024'");
    // Position 2 is past the end. Unlike the calls that keep their output when refused, this one
    // leaves the text empty, so the earlier predicate cannot be mistaken for the answer.
    EXPECT_FALSE(clause->GetDescriptedPredicateAt(2, text, 0));
    EXPECT_EQ(Str(text), "");
}

} // namespace
