// The whole SELECT statement on SQLite: members and set operators from the
// text, the trailing clauses, select items kept in step with every member's
// list (placeholders in UNION members), the accessors and the text forms.
#include "RefsSqliteFixture.h"

#include <DulBreakReport.h>
#include <DulFromClause.h>
#include <DulJoin.h>
#include <DulJoinList.h>
#include <DulOrderByClause.h>
#include <DulSortColumn.h>
#include <DulResultColumn.h>
#include <DulSearchList.h>
#include <KvlSelectItem.h>
#include <KvlSqlFormat.h>
#include <KvlSubQuery.h>

#include <mfc/CException.h>

#include <DulVariable.h>
#include <DulVariableManager.h>

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

namespace {

// Fixture for tests that work on one statement object, m_statement, which the base fixture
// supplies. A test parses a text, questions or edits the statement, and then compares either its
// model (members, select items, result columns) or the rows that SQLite returns for its run-time
// text. The helpers read members by index from that same statement, so their answers change with
// the next SetText, and an expected text built from them has to be taken after the parse it
// belongs to.
class SelectStatementTest : public RefsSqliteTest {
protected:
    DulSelectStatement& Statement() { return *m_statement; }

    // Parses and validates the statement.
    void Parse(const char* text)
    {
        // An ASSERT macro returns from the function it stands in. A failed SetText therefore skips
        // Validate and leaves this helper, but the calling test runs on with whatever the
        // statement holds.
        ASSERT_FALSE(Statement().SetText(text)->HasError()) << MessageOf(*Statement().GetSqlError());
        ASSERT_FALSE(Statement().Validate(0)->HasError()) << MessageOf(*Statement().GetSqlError());
    }

    // Tells whether a call threw CNotSupportedException, which is how the checked accessors turn
    // down a bad position. An exception of another type is not caught here and ends the test as a
    // failure.
    template <class Call>
    static bool Refused(Call call)
    {
        try {
            call();
        } catch (CNotSupportedException* e) {
            // MFC throws exceptions by pointer, so the handler that ends one must call Delete or
            // the object leaks.
            e->Delete();
            return true;
        }
        return false;
    }

    // One member's own text without a set operator. Tests put their expected text together from
    // these pieces, so they check how members are joined without fixing how a single member is
    // spelled.
    std::string MemberSystemText(int member)
    {
        CString text;
        Statement().SubQueryAt(member).GetSystemText(text);
        return Str(text);
    }

    // The column's text without its blanks.
    std::string ColumnText(int member, int column)
    {
        std::string text = TextOf(*Statement().SelectClause(member).ColumnAt(column));
        // Dropping the blanks makes the comparison independent of the spacing the clause writes:
        // "ID + 1" is compared as "ID+1". Expected strings must therefore be written without
        // blanks too.
        std::erase(text, ' ');
        return text;
    }
};

TEST_F(SelectStatementTest, MembersAndSetOperatorsFollowTheText)
{
    struct Case {
        const char* text;
        // kinds[i] is the operator in front of member i. Nothing stands in front of the first
        // member, so it expects 0, and the length of the list doubles as the expected number of
        // members.
        std::vector<DWORD> kinds;
    };
    const DWORD u = DulSelectStatement::Union;
    const DWORD all = DulSelectStatement::UnionAll;
    const Case cases[] = {
        {"SELECT ID FROM ORDERS", {0}},
        {"SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS UNION SELECT ID FROM ORDERS_COPY", {0, u, u}},
        {"SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS UNION ALL SELECT ID FROM ORDERS_COPY", {0, u, all}},
        {"SELECT ID FROM ORDERS UNION ALL SELECT ID FROM CUSTOMERS", {0, all}},
    };
    // The cases run on one statement, so each parse has to replace the result of the one before.
    // The last step goes from three members to two and turns the operator at position 1 from UNION
    // into UNION ALL.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Parse(c.text);
        // A wrong count has to stop the test here, because UnionAt throws for a position outside
        // the array.
        ASSERT_EQ(Statement().NumberOfSubQueries(), static_cast<int>(c.kinds.size()));
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(Statement().UnionAt(static_cast<int>(i)), c.kinds[i]);
    }
}

TEST_F(SelectStatementTest, AShorterTextKeepsTheFirstMemberObjectAndDropsTheRest)
{
    Parse("SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS UNION SELECT ID FROM ORDERS_COPY");
    // The address is taken before the second parse and compared after it. Equal text would not be
    // enough: the test demands the very same object, so a reference to member 0 outlives a SetText
    // that succeeds.
    KvlSubQuery* first = &Statement().SubQueryAt(0);
    Parse("SELECT NAME FROM ORDERS_COPY");
    ASSERT_EQ(Statement().NumberOfSubQueries(), 1);
    EXPECT_EQ(&Statement().SubQueryAt(0), first);
    EXPECT_EQ(ColumnText(0, 0), "NAME");
}

TEST_F(SelectStatementTest, TrailingClausesAreKeptUpperCasedAndAnEmptyTextClearsThem)
{
    // Lower-case input shows the upper-casing, and two clauses in a row show that the text is
    // split between them at the right word.
    Parse("select ID from ORDERS optimize for 20 rows for fetch only");
    EXPECT_EQ(Str(Statement().OptimizeClause()), "OPTIMIZE FOR 20 ROWS");
    EXPECT_EQ(Str(Statement().FetchOnlyClause()), "FOR FETCH ONLY");
    DulSqlError* error = Statement().SetText("");
    EXPECT_FALSE(error->HasError());
    EXPECT_EQ(Str(Statement().OptimizeClause()), "");
    EXPECT_EQ(Str(Statement().FetchOnlyClause()), "");
    // An emptied statement still has its first member, so position 0 stays valid.
    EXPECT_EQ(Statement().NumberOfSubQueries(), 1);
}

TEST_F(SelectStatementTest, AParseErrorKeepsTheMembers)
{
    Parse("SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS");
    // The text breaks off after UNION, so the parse fails. The check that follows looks at the
    // number of members, which must still be two, and not at their text.
    EXPECT_TRUE(Statement().SetText("SELECT ID FROM ORDERS UNION")->HasError());
    EXPECT_EQ(Statement().NumberOfSubQueries(), 2);
}

// Whichever member gets the column, every other member gets one
// placeholder of its type, so the UNION stays even.
TEST_F(SelectStatementTest, AnItemForAllMembersGivesEveryOtherMemberOnePlaceholder)
{
    struct Case {
        int member;
        const char* column;
        // What the other two members must show at column 1. The placeholder takes its type from
        // the added column: digits(1/0) beside the character column NAME, plain 1/0 beside the
        // numeric ID.
        const char* placeholder;
    };
    const Case cases[] = {
        {0, "NAME", "digits(1/0)"},
        {1, "ID", "1/0"},
        {2, "NAME", "digits(1/0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Parse("SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS UNION ALL SELECT ID FROM ORDERS_COPY");
        // Position -1 appends, so after the one parsed column the new one lands at index 1. The
        // argument before the last names the member that gets the real column; the final 1 asks
        // for placeholders in the others.
        DulSqlError& error = Statement().AddSelectItem(c.column, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0,
                                                      c.member, 1);
        ASSERT_FALSE(error.HasError()) << MessageOf(error);
        for (int m = 0; m < 3; ++m) {
            ASSERT_EQ(Statement().NumberOfResultColumns(m), 2);
            EXPECT_EQ(ColumnText(m, 1), m == c.member ? c.column : c.placeholder);
        }
        ASSERT_EQ(Statement().NumberOfSelectItems(), 2);
        // One select item stands for the column at the same position in every member, and the
        // shared handle is what ties them together. A member whose column carried another handle
        // would be out of step with the item list.
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(Statement().SelectItemAt(1)->SelectItemHandle(),
                      Statement().SelectClause(m).ColumnAt(1)->SelectItemHandle());
        // Read before Validate, so that the search by handle afterwards proves that validation
        // kept both the item's handle and its position.
        const unsigned long handle = Statement().SelectItemAt(1)->SelectItemHandle();
        ASSERT_FALSE(Statement().Validate(0)->HasError());
        EXPECT_EQ(Statement().FindSelectItemByHandle(handle), 1);
        CUIntArray positions;
        ASSERT_TRUE(Statement().HasPlaceHolderColumns(positions));
        ASSERT_EQ(positions.GetSize(), 1);
        // HasPlaceHolderColumns counts from 1: the item at index 1 is reported as 2. The parsed ID
        // at index 0 has a real column in each member and is not reported.
        EXPECT_EQ(positions[0], 2u);
    }
}

TEST_F(SelectStatementTest, PlaceholdersFollowTheColumnType)
{
    Parse("SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS");
    // Pairs of an added expression and the placeholder expected for its type in the second member.
    // Date, time and timestamp wrap the character form, and the timestamp needs two arguments, one
    // for each of its parts.
    const std::pair<const char*, const char*> cases[] = {
        {"{ d '2024-01-02' }", "date(digits(1/0))"},
        {"{ t '10:11:12' }", "time(digits(1/0))"},
        {"{ ts '2024-01-02 10:11:12' }", "timestamp(digits(1/0),digits(1/0))"},
        {"ID * 2", "1/0"},
    };
    for (const auto& [text, placeholder] : cases) {
        SCOPED_TRACE(text);
        // Inserting at position 0 pushes the earlier additions to the right, so column 0 of member
        // 1 is the newest placeholder every time and the statement need not be parsed again
        // between cases.
        DulSqlError& error =
            Statement().AddSelectItem(text, DulSelectClause::NoFunction, 0, nullptr, 0, 0, 0, 0, 1);
        ASSERT_FALSE(error.HasError()) << MessageOf(error);
        EXPECT_EQ(ColumnText(1, 0), placeholder);
    }
}

TEST_F(SelectStatementTest, APlaceholderFlagCountsOnlyInAUnion)
{
    Parse("SELECT ID FROM ORDERS");
    ASSERT_FALSE(Statement().AddSelectItem("NAME", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0, 0, 1)
                     .HasError());
    // The flag is set by hand so that a flagged item certainly exists. With a single member there
    // is no other list to fill up, so the answer must still be no and the array must stay empty.
    Statement().SelectItemAt(0)->SetPlaceHolderColumn(1);
    CUIntArray positions;
    EXPECT_FALSE(Statement().HasPlaceHolderColumns(positions));
    EXPECT_EQ(positions.GetSize(), 0);
}

TEST_F(SelectStatementTest, ItemsMoveAndGoWithTheirColumns)
{
    Parse("SELECT ID FROM ORDERS");
    for (const char* column : {"AMT", "NAME", "ID + 1"})
        ASSERT_FALSE(Statement().AddSelectItem(column, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    ASSERT_EQ(Statement().NumberOfResultColumns(0), 4);
    ASSERT_EQ(Statement().NumberOfSelectItems(), 4);
    const unsigned long first = Statement().SelectItemAt(0)->SelectItemHandle();
    // The target is the slot counted before the item is taken out, and the result is the index
    // after it. ID, AMT, NAME, ID + 1 becomes AMT, NAME, ID, ID + 1: ID moves in front of old
    // index 3 and ends at 2.
    EXPECT_EQ(Statement().MoveSelectItem(0, 3), 2);
    EXPECT_EQ(Statement().FindSelectItemByHandle(first), 2);
    EXPECT_EQ(ColumnText(0, 2), "ID");
    // Moving an item onto its own position changes nothing and gives that position back.
    EXPECT_EQ(Statement().MoveSelectItem(2, 2), 2);
    // After the moves the items and the columns must still run in the same order, handle by
    // handle; equal counts alone would not show a column left behind.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Statement().SelectItemAt(i)->SelectItemHandle(),
                  Statement().SelectClause(0).ColumnAt(i)->SelectItemHandle());
    // Two of the four items go, and their columns with them, which leaves two of each.
    Statement().DeleteSelectItemAt(1, 2);
    EXPECT_EQ(Statement().NumberOfSelectItems(), 2);
    EXPECT_EQ(Statement().NumberOfResultColumns(0), 2);
    // Position 5 lies past the two remaining items. The call must leave the list alone rather than
    // throw, unlike the checked accessors.
    Statement().DeleteSelectItemAt(5, 3);
    EXPECT_EQ(Statement().NumberOfSelectItems(), 2);
}

TEST_F(SelectStatementTest, AnItemMadeByTypeKeepsItsHandleAndRefusedItemsStayTheCallers)
{
    Parse("SELECT ID FROM ORDERS");
    // This form makes an item from an SQL type instead of a text. It goes to position 0 with the
    // handle 41 chosen by the caller, and the item and its column must both answer to that number.
    ASSERT_FALSE(Statement().AddSelectItem(0, 41ul, SqlInteger).HasError());
    EXPECT_EQ(Statement().FindSelectItemByHandle(41), 0);
    EXPECT_EQ(Statement().SelectClause(0).ColumnAt(0)->SelectItemHandle(), 41u);
    // The expression breaks off after the plus sign, so it cannot be parsed. A refused item must
    // leave neither an item nor a column behind: both counts stay at two, the parsed ID and the
    // item made by type.
    DulSqlError& error = Statement().AddSelectItem("ID +", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0);
    EXPECT_TRUE(error.HasError());
    EXPECT_EQ(Statement().NumberOfSelectItems(), 2);
    EXPECT_EQ(Statement().NumberOfResultColumns(0), 2);
}

TEST_F(SelectStatementTest, PositionsOutsideTheArraysNeverReachPastThem)
{
    Parse("SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS");
    // Two members and one item exist, so 2 and -1 are the nearest bad member positions and 1 the
    // nearest bad item position. The accessors that give a pointer answer with null.
    EXPECT_EQ(Statement().GetSubQueryAt(2), nullptr);
    EXPECT_EQ(Statement().GetSubQueryAt(-1), nullptr);
    EXPECT_EQ(Statement().GetSelectItemAt(1), nullptr);
    EXPECT_EQ(Statement().GetFromClause(5), nullptr);
    EXPECT_EQ(Statement().GetJoinList(3, 0), nullptr);
    // These accessors have no null to give back, so they throw instead. A caller that is not sure
    // of its position has to use the Get form or ask for the count first.
    EXPECT_TRUE(Refused([&] { Statement().SubQueryAt(2); }));
    EXPECT_TRUE(Refused([&] { Statement().UnionAt(-1); }));
    EXPECT_TRUE(Refused([&] { Statement().SelectItemAt(1); }));
    EXPECT_TRUE(Refused([&] { Statement().FromClause(2); }));
    CString a, b;
    // This text has no duplicate columns, so even position 0 is outside that array.
    EXPECT_TRUE(Refused([&] { Statement().DuplicateColumnAt(0, a, b); }));
}

TEST_F(SelectStatementTest, SystemTextJoinsTheMembersWithTheirOperators)
{
    Parse("SELECT ID FROM ORDERS UNION ALL SELECT ID FROM CUSTOMERS UNION SELECT ID FROM ORDERS_COPY "
          "OPTIMIZE FOR 5 ROWS FOR FETCH ONLY");
    CString text;
    Statement().GetSystemText(text);
    // The blanks belong to the expectation: one in front of UNION ALL, two in front of the later
    // UNION, and one after the last trailing clause. A change in how the pieces are joined shows
    // up here even where the SQL would mean the same.
    EXPECT_EQ(Str(text), MemberSystemText(0) + " UNION ALL " + MemberSystemText(1) + "  UNION " +
                             MemberSystemText(2) + " OPTIMIZE FOR 5 ROWS FOR FETCH ONLY ");
    // The form that returns the text and the one that fills a string must agree.
    EXPECT_EQ(Statement().SystemText(), text);
}

TEST_F(SelectStatementTest, RunTimeTextReturnsTheRowsOfTheUnion)
{
    Parse("SELECT ID FROM ORDERS UNION ALL SELECT ID FROM CUSTOMERS");
    CString text;
    DulSqlError error;
    Statement().GetRunTimeText(text, error, 0, nullptr, nullptr, -1);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    // A UNION ALL promises no order of rows, so the same sort is put on both sides before they are
    // compared. It can simply be appended, because the statement has no ORDER BY of its own.
    EXPECT_EQ(RefsRows(Str(text) + " ORDER BY 1"), RefsRows("SELECT ID FROM ORDERS UNION ALL SELECT ID FROM CUSTOMERS ORDER BY 1"));
}

} // namespace

namespace {

// Checks by a round trip that no character is broken. Bytes that are not valid UTF-8 decode to the
// replacement character, which is encoded with other bytes: a text ending in a lone C3 comes back
// different, a whole one comes back the same.
bool WholeUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size())).toUtf8().toStdString() == text;
}

TEST_F(SelectStatementTest, MembersOfUnequalListsAreRefusedAndLeaveNoItems)
{
    Parse("SELECT ID FROM ORDERS");
    // Starting with one item gives the zero at the end its meaning: the items of the earlier
    // statement must be gone too.
    ASSERT_EQ(Statement().NumberOfSelectItems(), 1);
    // Parsing accepts lists of two and one columns. The lengths are compared in Validate, so a
    // successful SetText does not yet mean a usable UNION.
    ASSERT_FALSE(Statement().SetText("SELECT ID, NAME FROM ORDERS UNION SELECT ID FROM CUSTOMERS")->HasError());
    DulSqlError* error = Statement().Validate(0);
    EXPECT_EQ(MessageOf(*error), "The number of columns in each UNION must be the same");
    EXPECT_EQ(error->DetailCode(), DulSqlError::SqlModelError);
    EXPECT_EQ(Statement().NumberOfSelectItems(), 0);
}

// The text of the members after the first is cut at 60 bytes, never inside
// a character, whichever byte the cut falls on.
TEST_F(SelectStatementTest, AForbiddenUnionNamesItsMembersCutWithinSixtyBytes)
{
    // The switch belongs to the statement and stays off through the three texts below. It does not
    // stop the parse; the refusal comes from Validate.
    Statement().AllowUnion(0);
    // Each of the five characters takes two bytes, C3 A6. One more x in front shifts them all by a
    // byte, so a cut that would split a character at one pad falls between two characters at the
    // next.
    for (int pad = 0; pad < 3; ++pad) {
        const std::string literal = std::string(pad, 'x') + "\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6";
        const std::string text = "SELECT ID FROM ORDERS UNION ALL SELECT '" + std::string(20, 'y') + literal +
                                 "' FROM CUSTOMERS UNION SELECT ID FROM ORDERS_COPY";
        SCOPED_TRACE(text);
        ASSERT_FALSE(Statement().SetText(text.c_str())->HasError());
        DulSqlError* error = Statement().Validate(0);
        // The whole text from which the message quotes its beginning: operator and text of the
        // second and third members. The first member is left out.
        const std::string collected =
            "UNION ALL " + MemberSystemText(1) + " UNION " + MemberSystemText(2) + " ";
        const std::string message = MessageOf(*error);
        // A search backwards from position 0 can match at the start and nowhere else, so a result
        // of 0 means "begins with".
        ASSERT_EQ(message.rfind("UNION is not allowed: '", 0), 0u) << message;
        // The opening words with their quote take 23 bytes, and the closing dots, blank and quote
        // take 5. What remains between them is the quoted part: a message of 88 bytes would leave
        // 60.
        const std::string cut = message.substr(23, message.size() - 23 - 5);
        EXPECT_EQ(message.substr(message.size() - 5), "... '");
        EXPECT_EQ(collected.rfind(cut, 0), 0u);
        // No character in this text is wider than two bytes, so stepping back out of one gives up
        // a single byte at most, and the result is 59 or 60.
        EXPECT_GE(cut.size(), 59u);
        EXPECT_LE(cut.size(), 60u);
        EXPECT_TRUE(WholeUtf8(cut));
    }
}

} // namespace

namespace {

TEST_F(SelectStatementTest, PredefinedServerVariablesNeedTheSuitesServer)
{
    ASSERT_FALSE(Statement().SetText("SELECT ID, &&&KvServerLibrary FROM ORDERS")->HasError());
    // The string starts out filled so that the last check can tell a cleared text from one that
    // was never touched.
    CString text = "left over";
    DulSqlError error;
    Statement().GetRunTimeText(text, error, 0, nullptr, nullptr, -1);
    EXPECT_EQ(MessageOf(error), "This query contains predefined variables that require Kestrova Server as the data "
                                "source.  Remove the following prior to running the query: &&&KvServerLibrary");
    EXPECT_EQ(Str(text), "");
}

} // namespace

namespace {

TEST_F(SelectStatementTest, CopiesShareItemBodiesAndAQueryGuideCopyHasItsOwn)
{
    Parse("SELECT ID, NAME FROM ORDERS UNION ALL SELECT ID, CITY FROM CUSTOMERS FOR FETCH ONLY");
    DulSelectStatement copy(Statement());
    DulSelectStatement assigned;
    assigned = Statement();
    DulSelectStatement guide;
    // The third way to copy. Unlike the copy constructor and the assignment it makes new item
    // bodies, as the comparisons after the loop show.
    guide.CopyForQueryGuide(Statement());
    for (DulSelectStatement* other : {&copy, &assigned, &guide}) {
        ASSERT_EQ(other->NumberOfSubQueries(), 2);
        EXPECT_EQ(other->UnionAt(1), DWORD(DulSelectStatement::UnionAll));
        // Members hold a pointer to their statement. In a copy it has to lead to the copy, or work
        // on the copied member would reach the original.
        EXPECT_EQ(other->SubQueryAt(1).Statement(), other);
        EXPECT_NE(&other->SubQueryAt(0), &Statement().SubQueryAt(0));
        EXPECT_EQ(Str(other->FetchOnlyClause()), "FOR FETCH ONLY");
        ASSERT_EQ(other->NumberOfSelectItems(), 2);
        for (int m = 0; m < 2; ++m)
            EXPECT_EQ(other->SelectClause(m).ColumnAt(1)->SelectItem(), other->SelectItemAt(1));
    }
    EXPECT_EQ(copy.SelectItemAt(0), Statement().SelectItemAt(0));
    EXPECT_EQ(assigned.SelectItemAt(0), Statement().SelectItemAt(0));
    EXPECT_NE(guide.SelectItemAt(0), Statement().SelectItemAt(0));
    // Equal handles with unequal items: the guide's copy is a separate body that can still be
    // matched to the original by its handle.
    EXPECT_EQ(guide.SelectItemAt(0)->SelectItemHandle(), Statement().SelectItemAt(0)->SelectItemHandle());
    // Self-assignment must not clear the members before copying them.
    assigned = assigned;
    EXPECT_EQ(assigned.NumberOfSubQueries(), 2);
}

} // namespace

namespace {

std::string RunTimeText(DulSelectStatement& statement)
{
    CString text;
    DulSqlError error;
    statement.GetRunTimeText(text, error, 0, nullptr, nullptr, -1);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. On an error the
    // failure is recorded and the text is returned all the same.
    EXPECT_FALSE(error.HasError()) << MessageOf(error);
    return Str(text);
}

// Each edit is made through the statement, validated and run; its rows
// are those of the hand-written statement.
TEST_F(SelectStatementTest, EditsThroughTheStatementRunAsTheirHandWrittenForms)
{
    struct Case {
        const char* name;
        // The edits are void functions, so a failed ASSERT inside one leaves just that edit; the
        // loop then still validates and runs the statement.
        std::function<void(DulSelectStatement&)> edit;
        const char* expected;
    };
    const Case cases[] = {
        {"a predicate through the search list",
         [](DulSelectStatement& s) {
             DulSearchList list;
             s.GetSearchList(list, 0);
             ASSERT_FALSE(list.AddPredicate("ID = 2", ConjunctionAnd, 0, -1)->HasError());
             // The list was filled from the statement and edited on its own. The new predicate
             // takes effect in the statement when the list is handed back.
             s.ReplaceSearchList(list, 0);
         },
         "SELECT ID, NAME FROM ORDERS WHERE ID = 2"},
        {"a column replaced by a set function",
         [](DulSelectStatement& s) {
             DulSqlError error;
             s.ReplaceResultColumnAt(0, "MAX(ID)", error);
             ASSERT_FALSE(error.HasError()) << MessageOf(error);
             // NAME would stand ungrouped beside the set function. Removing it leaves the single
             // MAX(ID) that the expected query has.
             s.DeleteSelectItemAt(1);
         },
         "SELECT MAX(ID) FROM ORDERS"},
        {"a column added and moved to the front",
         [](DulSelectStatement& s) {
             ASSERT_FALSE(s.AddSelectItem("AMT * 2", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
             // The added item sits at index 2 behind ID and NAME, so this brings the last one to
             // the front.
             s.MoveSelectItem(2, 0);
         },
         "SELECT AMT * 2, ID, NAME FROM ORDERS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parse("SELECT ID, NAME FROM ORDERS");
        c.edit(Statement());
        ASSERT_FALSE(Statement().Validate(0)->HasError()) << MessageOf(*Statement().GetSqlError());
        EXPECT_EQ(RefsRows(RunTimeText(Statement())), RefsRows(c.expected));
        // Whatever the edit did, items and result columns must still match in number.
        EXPECT_EQ(Statement().NumberOfSelectItems(), Statement().NumberOfResultColumns(0));
    }
}

TEST_F(SelectStatementTest, AnEmptyFromClauseTakesTheItemsAndClausesWithIt)
{
    Parse("SELECT ID, NAME FROM ORDERS WHERE ID > 1");
    DulFromClause empty;
    // With no table left there is nothing the columns could refer to, so the two items and their
    // result columns go as well.
    Statement().ReplaceFromClause(empty, 0);
    EXPECT_EQ(Statement().NumberOfSelectItems(), 0);
    EXPECT_EQ(Statement().NumberOfResultColumns(0), 0);
    EXPECT_EQ(Statement().FromClause(0).GetNumberOfTables(), 0);
}

TEST_F(SelectStatementTest, JoinQuestionsForAllMembersAnswerForTheFirstThatHasOne)
{
    Parse("SELECT ID FROM ORDERS UNION SELECT O.ID FROM ORDERS O, CUSTOMERS C");
    CString text;
    // Member 0 reads one table and has no product. Member 1 reads two tables without a condition
    // between them, so asking with -1, which stands for all members, finds one and describes it in
    // the text.
    EXPECT_FALSE(Statement().DetectCartesianProducts(text, 0));
    EXPECT_TRUE(Statement().DetectCartesianProducts(text, -1));
    EXPECT_FALSE(text.IsEmpty());
    int list = -1, join = -1;
    // Neither member has a join condition, so there is none to object to. The two positions are
    // there to receive the place of a bad one.
    EXPECT_FALSE(Statement().ValidateJoinConditions(list, join, -1)->HasError());
}

} // namespace

namespace {

TEST_F(SelectStatementTest, OrderByNotAllowedIsRefusedOnlyWithKeys)
{
    Statement().AllowOrderBy(0);
    // Here the parse itself refuses, whereas a forbidden UNION passes SetText and is turned down
    // by Validate.
    DulSqlError* error = Statement().SetText("SELECT ID, NAME FROM ORDERS ORDER BY NAME");
    EXPECT_EQ(MessageOf(*error), "ORDER BY is not allowed: 'ORDER BY NAME'");
    Parse("SELECT ID, NAME FROM ORDERS");
    DulOrderByClause keys;
    Statement().GetOrderByClause(keys);
    ASSERT_FALSE(keys.SetText("2")->HasError());
    // Keys handed over as a clause never pass through the statement's SetText, so the same rule
    // has to be checked again at validation. The message quotes the clause's own text, which is
    // just the 2.
    Statement().ReplaceOrderByClause(keys);
    ASSERT_EQ(Statement().OrderByClause().GetNumberOfColumns(), 1);
    EXPECT_EQ(MessageOf(*Statement().Validate(0)), "ORDER BY is not allowed: '2'");
    EXPECT_EQ(MessageOf(*Statement().ValidateAllowedFeatures()), "ORDER BY is not allowed: '2'");
}

// The sort levels of a report of three groups come first, for this text
// only.
TEST_F(SelectStatementTest, ABreakReportOrdersTheRunTimeTextAndLeavesTheClause)
{
    Parse("SELECT ID, NAME, AMT FROM ORDERS UNION ALL SELECT ID, CITY, ID FROM CUSTOMERS");
    DulBreakReport report;
    report.AddGroup(new DulBreakGroup(1, "by name", kColumnBreak), -1);
    // A report starts with a group of its own, so the one just added is number 1. Its column index
    // 1 becomes sort key 2, and the expected text gives this level DESC; the second group, on
    // column 0 and left at kColumnBreak, becomes a plain 1.
    report.Group(1) = kSortBreak;
    report.AddGroup(new DulBreakGroup(0, "by id", kColumnBreak), -1);
    CString text;
    DulSqlError error;
    Statement().GetRunTimeText(text, error, 0, nullptr, &report, -1);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    const std::string written = Str(text);
    EXPECT_EQ(written.substr(written.find(" ORDER BY ")), " ORDER BY 2 DESC, 1");
    EXPECT_EQ(RefsRows(written), RefsRows("SELECT ID, NAME, AMT FROM ORDERS UNION ALL SELECT ID, CITY, ID FROM "
                                          "CUSTOMERS ORDER BY 2 DESC, 1"));
    // The report's keys went into the text alone. Had they been stored in the clause, the next run
    // without a report would still be sorted.
    EXPECT_EQ(Statement().OrderByClause().GetNumberOfColumns(), 0);
}

} // namespace

namespace {

// A variable with a value gives its text; one the user is asked for and
// cancels gives no text, 22066 and detail code 3.
TEST_F(SelectStatementTest, VariablesGiveTheirValuesAndACancelledPromptNoText)
{
    // The prompt is a Qt dialog and needs an application object, of which a process may have just
    // one. It is made on first need and left alive for later tests. QApplication keeps references
    // to argc and argv, so these are static.
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "KVSQL_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    DulVariableManager locals(m_manager.get());
    auto* two = new DulVariable("&N", SqlInteger, OneValue);
    ASSERT_EQ(two->AppendValue("2"), 1);
    locals.AddVariable(two);
    locals.AddVariable(new DulVariable("&E", SqlVarChar, OneValue));
    // A statement of its own, because the fixture's does not know these local variables.
    DulSelectStatement statement(&locals, m_globals.get(), m_manager.get());
    ASSERT_FALSE(statement.SetText("SELECT ID, NAME FROM ORDERS WHERE ID = &N")->HasError());
    ASSERT_FALSE(statement.Validate(0)->HasError()) << MessageOf(*statement.GetSqlError());
    CString text;
    DulSqlError error;
    statement.GetRunTimeText(text, error, DulVariableManager::PromptNothing, nullptr, nullptr, -1);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    EXPECT_EQ(RefsRows(Str(text)), "2|two;");

    ASSERT_FALSE(statement.SetText("SELECT ID, NAME FROM ORDERS WHERE NAME = &E")->HasError());
    ASSERT_FALSE(statement.Validate(0)->HasError()) << MessageOf(*statement.GetSqlError());
    // The timer has to be set before the call below, which blocks while the modal dialog is open.
    // The dialog's own event loop fires the timer, and the lambda then cancels the dialog.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    statement.GetRunTimeText(text, error, DulVariableManager::PromptWithoutValue, nullptr, nullptr, -1);
    // The string still held the text of the first query, so an empty one shows that the cancelled
    // run cleared it.
    EXPECT_EQ(Str(text), "");
    EXPECT_EQ(MessageOf(error), "User canceled the variable prompt dialog");
    EXPECT_EQ(error.DetailCode(), DulSqlError::ConnectCancelledByUser);
}

} // namespace

namespace {

// A table and its join added through the statement: the FROM clause
// replaced, the join condition through the search list and a column of the
// new table; then the sort keys replaced, turned round and made descending.
TEST_F(SelectStatementTest, ATableJoinAndSortKeysEditedThroughTheStatementRun)
{
    Parse("SELECT O.ID FROM ORDERS O ORDER BY 1");
    DulFromClause from;
    Statement().GetFromClause(from, 0);
    ASSERT_FALSE(from.SetText("ORDERS O, CUSTOMERS C")->HasError());
    ASSERT_FALSE(from.Validate()->HasError()) << MessageOf(*from.GetSqlError());
    // Until the clause is handed back, the edits and the validation above touch the local copy
    // alone.
    Statement().ReplaceFromClause(from, 0);
    ASSERT_EQ(Statement().FromClause(0).GetNumberOfTables(), 2);
    DulSearchList list;
    Statement().GetSearchList(list, 0);
    ASSERT_FALSE(list.AddPredicate("O.ID = C.ID", ConjunctionAnd, 0, -1)->HasError());
    Statement().ReplaceSearchList(list, 0);
    ASSERT_FALSE(Statement().AddSelectItem("C.CITY", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    ASSERT_FALSE(Statement().Validate(0)->HasError()) << MessageOf(*Statement().GetSqlError());
    EXPECT_EQ(RefsRows(RunTimeText(Statement())),
              RefsRows("SELECT O.ID, C.CITY FROM ORDERS O, CUSTOMERS C WHERE O.ID = C.ID ORDER BY 1"));

    // A table added to the clause with its join and no column of its own
    // stays through the next validation.
    Parse("SELECT O.ID FROM ORDERS O");
    DulFromClause joined;
    Statement().GetFromClause(joined, 0);
    CString alias;
    ASSERT_FALSE(joined.AddTable("", Null(), Null(), DulString("CUSTOMERS"), Null(), Null(), "C", alias, -1)
                     ->HasError()) << MessageOf(*joined.GetSqlError());
    Statement().ReplaceFromClause(joined, 0);
    DulSearchList join;
    Statement().GetSearchList(join, 0);
    ASSERT_FALSE(join.AddPredicate("O.ID = C.ID", ConjunctionAnd, 0, -1)->HasError());
    Statement().ReplaceSearchList(join, 0);
    // C supplies no selected column; the join is its one use. Validation must not take it for a
    // table nobody needs, hence the count of two afterwards.
    ASSERT_FALSE(Statement().Validate(0)->HasError()) << MessageOf(*Statement().GetSqlError());
    EXPECT_EQ(Statement().FromClause(0).GetNumberOfTables(), 2);
    EXPECT_EQ(RefsRows(RunTimeText(Statement())), "1;");

    Parse("SELECT ID, NAME, AMT FROM ORDERS ORDER BY 1, 2");
    // A reference to the statement's own clause, so the edits need no Replace call. The keys run
    // 1, 2, then AMT, 2, then 2, AMT, and finally 2, AMT DESC, which is ORDER BY 2, 3 DESC.
    DulOrderByClause& keys = Statement().OrderByClause();
    ASSERT_FALSE(keys.ReplaceColumnAt(0, CString("AMT"), 0)->HasError()) << MessageOf(*keys.GetSqlError());
    std::unique_ptr<DulSortColumn> moved(keys.RemoveColumnAt(1));
    ASSERT_FALSE(keys.AddColumn(moved.get(), 0)->HasError());
    // The removed key belongs to the caller until AddColumn has accepted it. Releasing the pointer
    // after the check means a failed add still frees the key, and an accepted one is not deleted
    // twice.
    moved.release();
    keys.SetColumnSortDescendingAt(1);
    ASSERT_FALSE(Statement().Validate(0)->HasError()) << MessageOf(*Statement().GetSqlError());
    EXPECT_EQ(RefsRows(RunTimeText(Statement())), RefsRows("SELECT ID, NAME, AMT FROM ORDERS ORDER BY 2, 3 DESC"));
}

} // namespace

namespace {

// Rows in a fixed order: a join's come in any.
std::string JoinRowsSorted(const std::string& rows)
{
    std::vector<std::string> each;
    std::stringstream in(rows);
    // Splitting at the semicolon that ends each row leaves no empty piece at the end: "2|b;1|a;"
    // gives two rows and comes back as "1|a;2|b;".
    for (std::string row; std::getline(in, row, ';');)
        each.push_back(row);
    std::sort(each.begin(), each.end());
    std::string out;
    for (const std::string& row : each)
        out += row + ";";
    return out;
}

// A table added to a FROM clause whose joins came from the WHERE text, its
// join put in its join list: the next validation and run keep the table,
// its join and the parsed ones, though the caller set no new text; the
// clause edited in place or taken, edited and given back.
TEST_F(SelectStatementTest, ATableAddedWithItsJoinKeepsBothWithoutANewText)
{
    for (const char* sql : {"DROP TABLE IF EXISTS CUSTMR", "DROP TABLE IF EXISTS ORDHDR", "DROP TABLE IF EXISTS REGION",
                            "CREATE TABLE CUSTMR (CUSNUM INTEGER, REGCD CHAR(2))",
                            "INSERT INTO CUSTMR VALUES (1, 'N'), (2, 'S'), (3, 'N'), (4, 'W')",
                            "CREATE TABLE ORDHDR (ORDNUM INTEGER, CUSNUM INTEGER)",
                            "INSERT INTO ORDHDR VALUES (10, 1), (11, 1), (12, 2), (13, 4), (14, 3)",
                            "CREATE TABLE REGION (REGCD CHAR(2), REGNAM VARCHAR(10))",
                            "INSERT INTO REGION VALUES ('N', 'North'), ('S', 'South'), ('E', 'East')"})
        RefsExec(sql);
    const std::string expected =
        JoinRowsSorted(RefsRows("SELECT C.CUSNUM, O.ORDNUM FROM CUSTMR C, ORDHDR O, REGION R "
                                "WHERE O.CUSNUM = C.CUSNUM AND O.ORDNUM > 10 AND R.REGCD = C.REGCD"));
    // Order 10 fails the condition on ORDNUM, and order 13 belongs to customer 4, whose region W
    // has no row in REGION. If the new table got lost, 4|13 would appear; if its join got lost,
    // rows would be repeated for each region.
    ASSERT_EQ(expected, "1|11;2|12;3|14;");
    for (bool inPlace : {true, false}) {
        Parse("SELECT C.CUSNUM, O.ORDNUM FROM CUSTMR C, ORDHDR O WHERE O.CUSNUM = C.CUSNUM AND O.ORDNUM > 10");
        KvlSubQuery& query = Statement().SubQueryAt(0);
        DulFromClause taken;
        Statement().GetFromClause(taken, 0);
        // Either the statement's own clause or the copy taken from it, so both ways of editing run
        // through the same lines.
        DulFromClause& from = inPlace ? query.FromClause() : taken;
        CString alias;
        ASSERT_FALSE(from.AddTable("", Null(), Null(), DulString("REGION"), Null(), Null(), "R", alias, 2)->HasError())
            << MessageOf(*from.GetSqlError());
        from.InsertJoinType(DulJoinList::InnerJoin, 2);
        if (!inPlace)
            Statement().ReplaceFromClause(taken, 0);
        // Asked for after the clause has been handed back, so that the list is the one the query
        // now holds. Index 2 is that of the added table and its join type.
        DulJoinList* joins = query.JoinListAt(2);
        ASSERT_NE(joins, nullptr);
        ASSERT_FALSE(joins->AddJoin(DulJoin("R.REGCD", "", "=", "C.REGCD", ""))->HasError());
        joins->CommitUpdates();
        ASSERT_FALSE(Statement().Validate(0)->HasError()) << MessageOf(*Statement().GetSqlError());
        EXPECT_EQ(JoinRowsSorted(RefsRows(RunTimeText(Statement()))), expected)
            << inPlace << ": " << RunTimeText(Statement());
    }
}

// A search list edits the member it was taken from, WHERE and HAVING alike;
// the other members keep their clauses.
TEST_F(SelectStatementTest, ASearchListReplacesTheClausesOfItsOwnMember)
{
    Parse("SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS WHERE ID > 0 GROUP BY ID HAVING COUNT(*) >= 1");
    DulSearchList list;
    Statement().GetSearchList(list, 1);
    // The list holds the member's WHERE predicate first and its HAVING predicate after it, so 0
    // changes ID > 0 and 1 changes the COUNT condition.
    ASSERT_FALSE(list.ReplacePredicateAt(0, "ID > 1", ConjunctionAnd, 0)->HasError());
    ASSERT_FALSE(list.ReplacePredicateAt(1, "COUNT(*) = 1", ConjunctionAnd, 0)->HasError());
    Statement().ReplaceSearchList(list, 1);
    ASSERT_FALSE(Statement().Validate(0)->HasError()) << MessageOf(*Statement().GetSqlError());
    // The first member had no WHERE clause and must not receive the one edited for the second.
    EXPECT_EQ(Statement().WhereClause(0).GetNumberOfPredicates(), 0);
    EXPECT_EQ(RefsRows(RunTimeText(Statement())),
              RefsRows("SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS WHERE ID > 1 "
                       "GROUP BY ID HAVING COUNT(*) = 1"));
}

} // namespace

namespace {

// Validation names the items after their long aliases: names and system
// names within 30 bytes on SQLite, unique, and the statement still runs.
TEST_F(SelectStatementTest, ItemNamesOnSqliteStayWithinThirtyBytes)
{
    Parse("SELECT ID AS AN_ALIAS_LONGER_THAN_THIRTY_BYTES_ONE, NAME AS AN_ALIAS_LONGER_THAN_THIRTY_BYTES_TWO "
          "FROM ORDERS");
    // Name and system name of each item. The two aliases agree in their first 30 bytes, so the
    // first is simply cut there. The second would collide and is shortened to 26 bytes plus "_1",
    // 28 in all.
    const char* expected[] = {"AN_ALIAS_LONGER_THAN_THIRTY_BY|AN_ALIAS_LONGER_THAN_THIRTY_BY",
                              "AN_ALIAS_LONGER_THAN_THIRT_1|AN_ALIAS_LONGER_THAN_THIRT_1"};
    for (int i = 0; i < 2; ++i) {
        const KvlSelectItem& item = Statement().SelectItemAt(i);
        EXPECT_EQ(Str(item->Name()) + "|" + Str(item->SystemName()), expected[i]) << i;
    }
    EXPECT_EQ(RefsRows(RunTimeText(Statement())), RefsRows("SELECT ID, NAME FROM ORDERS"));
}

} // namespace
