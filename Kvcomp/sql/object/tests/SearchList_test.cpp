// The search list over SQLite: WHERE and HAVING shown as one list with the
// joins hidden, edits that land in the clause a set function decides, and
// positions out of range that change nothing.
#include "RefsSqliteFixture.h"

#include <DulConditionClause.h>
#include <DulSearchList.h>
#include <DulTableAlias.h>

#include <functional>
#include <vector>

namespace {

// Removes every space so that comparisons do not depend on how the clause writer spaces its text.
// Spaces inside literals go as well, so both sides of a comparison must pass through here.
std::string Squeezed(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

// GetText is not const, while the list hands out its clauses as const, hence the cast. The spaces
// are kept, so the result can be placed in a statement and run; TextOf is the form for comparing.
std::string WrittenText(const DulConditionClause& clause)
{
    CString text;
    const_cast<DulConditionClause&>(clause).GetText(text);
    return Str(text);
}

std::string TextOf(const DulConditionClause& clause)
{
    return Squeezed(WrittenText(clause));
}

// Fixture with two tables, STAFF as S and ORDERS as O, so that S.ID = O.ID is a join the list can
// hide. The helpers build clauses and lists from plain text and read back the elements shown.
class SearchListTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        // STAFF has to exist before AddTable validates a reference to it. Dropping it first lets
        // SetUp start from the same three rows even if the table is already there.
        RefsExec("DROP TABLE IF EXISTS STAFF");
        RefsExec("CREATE TABLE STAFF (ID INTEGER, CITY VARCHAR(20))");
        RefsExec("INSERT INTO STAFF VALUES (1, 'Oslo'), (2, 'Rome'), (3, 'Rome')");
        AddTable("STAFF", "S");
        AddTable("ORDERS", "O");
    }
    void AddTable(const char* table, const char* alias)
    {
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString(table), Null(), Null());
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        m_select->FromClause().InsertAlias(DulTableAlias(alias, reference, nullptr), -1);
    }
    // A clause of the SELECT from its text; an empty text gives none.
    std::unique_ptr<DulConditionClause> Clause(const char* text)
    {
        // Null stands for a missing clause and is passed on to the list as such.
        if (*text == '\0')
            return nullptr;
        auto clause = std::make_unique<DulConditionClause>(
            CString(text), m_statement->GetLocalVariableManager(), m_statement->GetGlobalVariableManager(),
            m_manager.get(), &m_select->FromClause(), m_select->GetSelectClause(), m_select);
        // A fatal ASSERT can only be used in a function returning void, so a text that does not
        // parse is reported here and the clause is still returned.
        EXPECT_FALSE(clause->GetSqlError()->HasError()) << text << ": " << MessageOf(*clause->GetSqlError());
        return clause;
    }
    DulSearchList List(const char* where, const char* having)
    {
        // Both clauses end with this function while the list lives on, which works because the
        // list keeps copies of its own.
        const auto w = Clause(where), h = Clause(having);
        return DulSearchList(w.get(), h.get(), m_select);
    }
    static std::vector<std::string> Elements(const DulSearchList& list)
    {
        std::vector<std::string> elements;
        // The count covers only the predicates shown, so hidden joins take up no position.
        for (int i = 0; i < list.GetNumberOfPredicates(); ++i) {
            CString element;
            EXPECT_TRUE(list.GetDisplayElementAt(i, element, 0)) << i;
            elements.push_back(Str(element));
        }
        return elements;
    }
};

TEST_F(SearchListTest, JoinsAreHiddenAndTheListReadsAsOneCondition)
{
    const char having[] = "COUNT(*) > 1";
    // A join tied on by AND is hidden, wherever it stands, but one tied on by OR is shown. The
    // first element shown loses its conjunction, and the first of HAVING gets AND when something
    // stands before it: with only the join in WHERE, COUNT( * ) > 1 comes first and has none.
    struct {
        const char* where;
        std::vector<std::string> elements;
    } cases[] = {
        {"S.ID = O.ID AND S.CITY = 'Rome'", {"CITY = 'Rome'", "AND COUNT( * ) > 1"}},
        {"S.ID = O.ID OR S.CITY = 'Rome'", {"S.ID = O.ID", "OR CITY = 'Rome'", "AND COUNT( * ) > 1"}},
        {"S.CITY = 'Rome' AND S.ID = O.ID", {"CITY = 'Rome'", "AND COUNT( * ) > 1"}},
        {"S.ID = O.ID", {"COUNT( * ) > 1"}},
        {"", {"COUNT( * ) > 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        DulSearchList list = List(c.where, having);
        EXPECT_EQ(Elements(list), c.elements);
    }

    DulSearchList list = List("S.ID = O.ID AND S.CITY = 'Rome'", having);
    DulPredicate shown;
    // Position 0 is the second predicate of WHERE, since the join before it is not counted. The
    // predicate itself keeps its qualifier, S.CITY, which the display element leaves out.
    ASSERT_TRUE(list.GetPredicateAt(0, shown));
    CString text;
    shown.GetPredicateText(text);
    EXPECT_EQ(Str(text), "S.CITY = 'Rome'");
    EXPECT_TRUE(list.GetPredicateAt(1, text, DulSqlObject::RegionalLiterals));
    EXPECT_EQ(Squeezed(Str(text)), "COUNT(*)>1");
    EXPECT_TRUE(list.GetDescriptedElementAt(1, text, 0));
    EXPECT_EQ(Squeezed(Str(text)), "ANDCOUNT(*)>1");
}

using Edit = std::function<void(DulSearchList&)>;

TEST_F(SearchListTest, EditsLandInTheClauseTheirSetFunctionsDecide)
{
    const char where[] = "S.ID = O.ID AND S.CITY = 'Rome'";
    const char having[] = "COUNT(*) > 1";
    // AddPredicate takes the negation third and the list position last. In the row added at the
    // end, 1 and 2 give NOT S.ID < 3 at the position after COUNT(*) > 1, yet it lands at the end
    // of WHERE: without a set function it cannot go to HAVING, whatever the position.
    struct {
        const char* name;
        const char* where;
        const char* having;
        Edit edit;
        const char* whereAfter;
        const char* havingAfter;
    } cases[] = {
        {"added at 0 before the first shown WHERE predicate, past the join", where, having,
         [](auto& l) { l.AddPredicate("S.ID > 1", ConjunctionAnd, 0, 0); }, "S.ID = O.ID AND S.ID > 1 AND S.CITY = 'Rome'",
         having},
        {"added at 0 with a set function: the front of HAVING", where, having,
         [](auto& l) { l.AddPredicate("MAX(S.ID) < 9", ConjunctionAnd, 0, 0); }, where, "MAX(S.ID) < 9 AND COUNT(*) > 1"},
        {"with no WHERE element shown, one without a set function is appended", "S.ID = O.ID", having,
         [](auto& l) { l.AddPredicate("S.ID > 1", ConjunctionAnd, 0, 0); }, "S.ID = O.ID AND S.ID > 1", having},
        {"and one with a set function too", "S.ID = O.ID", having,
         [](auto& l) { l.AddPredicate("MAX(S.ID) < 9", ConjunctionAnd, 0, 0); }, "S.ID = O.ID",
         "COUNT(*) > 1 AND MAX(S.ID) < 9"},
        {"added at the end", where, having, [](auto& l) { l.AddPredicate("S.ID < 3", ConjunctionAnd, 1, 2); },
         "S.ID = O.ID AND S.CITY = 'Rome' AND NOT S.ID < 3", having},
        {"a WHERE predicate replaced by one with a set function moves to the end of HAVING", where, having,
         [](auto& l) { l.ReplacePredicateAt(0, "MAX(S.ID) < 9", ConjunctionAnd, 0); }, "S.ID = O.ID",
         "COUNT(*) > 1 AND MAX(S.ID) < 9"},
        {"a HAVING predicate replaced by one without moves to WHERE", where, having,
         [](auto& l) { l.ReplacePredicateAt(1, "S.ID < 3", ConjunctionAnd, 0); },
         "S.ID = O.ID AND S.CITY = 'Rome' AND S.ID < 3", ""},
        {"replaced in its clause", where, having,
         [](auto& l) { l.ReplacePredicateAt(0, "S.CITY = 'Oslo'", ConjunctionAnd, 0); }, "S.ID = O.ID AND S.CITY = 'Oslo'",
         having},
        {"deleted and removed by list position", where, "COUNT(*) > 1 AND MAX(S.ID) > 1",
         [](auto& l) {
             // The list shows CITY at 0, COUNT at 1 and MAX at 2. The later position goes first,
             // so the earlier one still means the same predicate. RemovePredicateAt hands the
             // predicate to the caller, who has to delete it.
             EXPECT_TRUE(l.DeletePredicateAt(2));
             std::unique_ptr<DulPredicate> removed(l.RemovePredicateAt(0));
             ASSERT_NE(removed, nullptr);
         },
         "S.ID = O.ID", having},
        {"negated, its conjunction set", "S.CITY = 'Rome' AND S.ID > 1", having,
         [](auto& l) {
             // There is no join in this row, so position 1 is S.ID > 1. The conjunction of a
             // position is the one written in front of its predicate.
             EXPECT_TRUE(l.NegateAt(1));
             EXPECT_TRUE(l.GetNegateAt(1));
             EXPECT_TRUE(l.SetConjunctionAt(1, ConjunctionOr));
             EXPECT_EQ(l.GetConjunctionAt(1), ConjunctionOr);
         },
         "S.CITY = 'Rome' OR NOT S.ID > 1", having},
        {"grouped and negated as a group in HAVING", where, "COUNT(*) > 1 OR MAX(S.ID) > 2 AND MIN(S.ID) < 2",
         [](auto& l) {
             // CITY takes position 0, so 1 and 2 are COUNT and MAX, the first two of HAVING.
             // Grouping them makes the OR apply before the AND that follows, and the negation goes
             // in front of the parentheses.
             EXPECT_TRUE(l.PredicatesAreGroupable(1, 2));
             EXPECT_TRUE(l.GroupPredicates(1, 2));
             EXPECT_TRUE(l.PredicatesAreGrouped(1, 2));
             EXPECT_TRUE(l.NegateGroup(1, 2));
         },
         where, "NOT (COUNT(*) > 1 OR MAX(S.ID) > 2) AND MIN(S.ID) < 2"},
        {"a range across WHERE and HAVING is refused", "S.ID = O.ID AND S.CITY = 'Rome' OR S.ID = 1",
         "COUNT(*) > 1 AND MAX(S.ID) > 1",
         [](auto& l) {
             // The range 1 to 3 begins in WHERE and ends in HAVING. These refusals show only in
             // the return values; the check after the edit expects the list to hold no error.
             EXPECT_FALSE(l.PredicatesAreGroupable(1, 3));
             EXPECT_FALSE(l.GroupPredicates(1, 3));
             EXPECT_FALSE(l.NegateGroup(1, 3));
             EXPECT_FALSE(l.UngroupPredicates(1, 2));
         },
         "S.ID = O.ID AND S.CITY = 'Rome' OR S.ID = 1", "COUNT(*) > 1 AND MAX(S.ID) > 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clauses are kept for the whole round so that the one passed in as WHERE can be
        // compared with its starting text after the edit.
        const auto whereClause = Clause(c.where), havingClause = Clause(c.having);
        DulSearchList list(whereClause.get(), havingClause.get(), m_select);
        c.edit(list);
        EXPECT_FALSE(list.GetSqlError()->HasError()) << MessageOf(*list.GetSqlError());
        EXPECT_EQ(TextOf(*list.GetWhereClause()), Squeezed(c.whereAfter));
        // A HAVING whose only predicate has moved to WHERE is still there and reads as an empty
        // text.
        EXPECT_EQ(TextOf(*list.GetHavingClause()), Squeezed(c.havingAfter));
        // The list edits its own copies.
        EXPECT_EQ(TextOf(*whereClause), Squeezed(c.where));
    }
}

TEST_F(SearchListTest, PositionsOutOfRangeAreRefusedAndChangeNothing)
{
    DulSearchList list = List("S.ID = O.ID AND S.CITY = 'Rome'", "COUNT(*) > 1");
    const DulSearchList before = list;
    // Two predicates are shown, at 0 and 1, so 2 is the first position past the end.
    for (int position : {-1, 2, 9}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(list.ReplacePredicateAt(position, "S.ID = 1", ConjunctionAnd, 0)->Message(), 22113u);
        EXPECT_EQ(list.RemovePredicateAt(position), nullptr);
        EXPECT_FALSE(list.DeletePredicateAt(position));
        EXPECT_FALSE(list.NegateAt(position));
        EXPECT_FALSE(list.GetNegateAt(position));
        EXPECT_FALSE(list.SetConjunctionAt(position, ConjunctionOr));
        EXPECT_EQ(list.GetConjunctionAt(position), ConjunctionNone);
        EXPECT_FALSE(list.GroupPredicates(0, position));
        // Filled beforehand to prove that a refused GetPredicateAt leaves its output alone.
        // GetDisplayElementAt does the opposite and empties the text, which still holds S.ID = 7
        // when it is called.
        DulPredicate untouched(CString("S.ID = 7"), ConjunctionAnd, 0);
        EXPECT_FALSE(list.GetPredicateAt(position, untouched));
        CString text;
        untouched.GetPredicateText(text);
        EXPECT_EQ(Str(text), "S.ID = 7");
        EXPECT_FALSE(list.GetDisplayElementAt(position, text, 0));
        EXPECT_TRUE(text.IsEmpty());
    }
    // Adding accepts more positions than the other calls: 2 is the place after the last predicate,
    // and -1 is accepted as well. The first ones refused are therefore -2 and 3.
    for (int position : {-2, 3})
        EXPECT_EQ(list.AddPredicate("S.ID = 1", ConjunctionAnd, 0, position)->Message(), 22113u) << position;
    EXPECT_TRUE(list == before);
    EXPECT_EQ(TextOf(*list.GetWhereClause()), Squeezed("S.ID = O.ID AND S.CITY = 'Rome'"));
    EXPECT_EQ(TextOf(*list.GetHavingClause()), Squeezed("COUNT(*) > 1"));
}

TEST_F(SearchListTest, ARefusedPredicateLeavesBothClausesAsTheyWere)
{
    DulSearchList list = List("S.CITY = 'Rome' AND S.ID > 1", "COUNT(*) > 1");
    // A move to HAVING that HAVING refuses keeps the old WHERE predicate.
    for (const char* text : {"MAX(S.NOPE) > 1", "S.ID = (1", "S.ID = 1; DROP TABLE STAFF"}) {
        SCOPED_TRACE(text);
        // An unknown column, an open parenthesis and a second statement are each refused before
        // either clause changes.
        EXPECT_TRUE(list.ReplacePredicateAt(0, text, ConjunctionAnd, 0)->HasError());
        EXPECT_TRUE(list.AddPredicate(text, ConjunctionAnd, 0, 0)->HasError());
        EXPECT_EQ(TextOf(*list.GetWhereClause()), Squeezed("S.CITY = 'Rome' AND S.ID > 1"));
        EXPECT_EQ(TextOf(*list.GetHavingClause()), Squeezed("COUNT(*) > 1"));
        // The error is held by the list and not by its clauses, which stay usable for the next
        // edit.
        EXPECT_FALSE(list.GetWhereClause()->GetSqlError()->HasError());
        EXPECT_FALSE(list.GetHavingClause()->GetSqlError()->HasError());
    }
    // The next edit that works clears the list's error.
    EXPECT_FALSE(list.AddPredicate("S.ID < 3", ConjunctionAnd, 0, -1)->HasError());
    // The clause now asks for Rome, an ID above 1 and an ID below 3. Of the Rome rows 2 and 3 only
    // 2 is left.
    EXPECT_EQ(RefsRows("SELECT S.ID FROM STAFF S WHERE " + WrittenText(*list.GetWhereClause())), "2;");
}

TEST_F(SearchListTest, ANegatedGroupOfSeveralKeepsItsParenthesesWithTheReason)
{
    const char where[] = "S.CITY = 'Rome' AND NOT (S.ID = 2 OR S.ID = 9)";
    DulSearchList list = List(where, "");
    EXPECT_TRUE(list.PredicatesAreGrouped(1, 2));
    // Without the parentheses the condition would read NOT S.ID = 2 OR S.ID = 9, which accepts
    // other rows, so the call is refused and the list, not the clause, holds the reason.
    EXPECT_FALSE(list.UngroupPredicates(1, 2));
    EXPECT_EQ(list.GetSqlError()->Message(), 22115u);
    EXPECT_EQ(MessageOf(*list.GetSqlError()), "The parentheses of a group under NOT cannot be removed: NOT would "
                                               "then cover only its first condition. Remove the NOT first.");
    EXPECT_EQ(TextOf(*list.GetWhereClause()), Squeezed(where));
    EXPECT_FALSE(list.GetWhereClause()->GetSqlError()->HasError());
}

TEST_F(SearchListTest, CopiesCompareByTheirClausesAndSelect)
{
    DulSearchList empty;
    EXPECT_FALSE(empty.IsInitialized());
    EXPECT_EQ(empty.GetNumberOfPredicates(), 0);
    const auto where = Clause("S.CITY = 'Rome'");
    empty.Initialize(where.get(), nullptr, m_select);
    EXPECT_TRUE(empty.IsInitialized());
    DulSearchList copy = empty;
    EXPECT_TRUE(copy == empty);
    // Negating in the copy must not reach the list it was copied from, so the two now differ until
    // the next assignment.
    copy.NegateAt(0);
    EXPECT_TRUE(copy != empty);
    copy = empty;
    EXPECT_TRUE(copy == empty);
    // A list can be initialized again, and null clauses with a null SELECT replace what it held
    // before.
    copy.Initialize(nullptr, nullptr, nullptr);
    EXPECT_TRUE(copy != empty);
}

} // namespace
