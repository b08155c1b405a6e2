// A table of real statements on SQLite: each is parsed as a whole SELECT,
// validated and written in its four forms; its system text parses again to a
// statement that writes the same text, and its run-time text returns the
// rows of the statement as written by hand.
#include "RefsSqliteFixture.h"

#include "AssistantTestSupport.h"

#include "ArchiveTestSupport.h"

#include <DulDataSourceReference.h>
#include <DulFormatInfo.h>
#include <DulOrderByClause.h>
#include <DulResultColumn.h>
#include <DulSortColumn.h>
#include <DulTableAlias.h>
#include <DulTableReference.h>
#include <KvlOrvel30Mgr.h>
#include <KvlSelectItem.h>
#include <KvlSqlFormat.h>
#include <KvlSubQuery.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// The tests tell an empty handWritten by its first character, so it must point at a string and may
// not be null. The archive test passes text itself to SQLite, so a row whose text SQLite cannot
// run does not fit that test.
struct Case {
    const char* text;
    // The same query as SQLite takes it; empty when it is the text itself.
    const char* handWritten;
};

// Two tests walk this table: one for the written forms and rows, one for the archive round trip. A
// new row must name tables and columns that the fixture's database has, because the first test
// refuses an expected result of <failed>.
const Case kStatements[] = {
    {"SELECT ID, NAME FROM ORDERS", ""},
    {"SELECT O.ID, C.CITY FROM ORDERS O, CUSTOMERS C WHERE O.ID = C.ID", ""},
    {"SELECT O.ID, C.CITY FROM ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID", ""},
    {"SELECT ID FROM ORDERS WHERE ID IN (SELECT ID FROM CUSTOMERS)", ""},
    {"SELECT NAME, COUNT(*) FROM ORDERS GROUP BY NAME HAVING COUNT(*) > 0", ""},
    {"SELECT ID, CASE WHEN ID > 1 THEN 'big' ELSE 'small' END FROM ORDERS", ""},
    {"SELECT ID, ABS(AMT - 20) FROM ORDERS", ""},
    {"SELECT ID FROM ORDERS WHERE NAME = 'one' OR AMT > 15.5 OR ID = -1", ""},
    {"SELECT ID, 'it''s' FROM ORDERS WHERE NAME <> 'x''y'", ""},
    {"SELECT DISTINCT NAME FROM ORDERS", ""},
    {"SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS", ""},
    {"SELECT ID, NAME FROM ORDERS UNION ALL SELECT ID, CITY FROM CUSTOMERS UNION SELECT ID, NAME FROM ORDERS_COPY",
     ""},
    {"SELECT X FROM \"Q\"\"T\"", ""},
    {"SELECT ID, NAME FROM ORDERS ORDER BY NAME DESC", ""},
    {"SELECT ID, AMT * 2 FROM ORDERS ORDER BY 2, 1 DESC", ""},
    {"SELECT ID, NAME FROM ORDERS UNION ALL SELECT ID, CITY FROM CUSTOMERS ORDER BY 2 DESC, 1", ""},
    {"SELECT \"FROM\" FROM \"SELECT\"", ""},
    // A function whose result is a number compares with a number.
    {"SELECT ID FROM ORDERS WHERE LENGTH(NAME) = 3", ""},
    // Join conditions keep their meaning.
    {"SELECT O.ID, C.CITY FROM ORDERS O, CUSTOMERS C WHERE O.ID = C.ID AND C.CITY = 'Rome' OR O.ID = 2", ""},
    {"SELECT O.ID, C.CITY FROM ORDERS O, CUSTOMERS C WHERE O.ID = C.ID AND (C.CITY = 'Rome' OR O.ID = 1)", ""},
    {"SELECT O.ID, C.CITY FROM ORDERS O INNER JOIN (CUSTOMERS C INNER JOIN ORDERS_COPY P ON C.ID <> P.ID) "
     "ON O.ID = C.ID", ""},
    // A correlated name stays the outer table's.
    {"SELECT O.ID FROM ORDERS O WHERE NOT EXISTS (SELECT 1 FROM CUSTOMERS C WHERE C.ID = O.ID)", ""},
    {"SELECT O.NAME FROM ORDERS O WHERE NOT EXISTS (SELECT 1 FROM CUSTOMERS C WHERE O.ID = C.ID)", ""},
    {"SELECT C.CITY FROM CUSTOMERS C WHERE EXISTS (SELECT 1 FROM ORDERS O WHERE O.ID = C.ID AND O.AMT > 15)", ""},
    // Grouping by an expression, inner and outer joins in one member, and
    // later members on the first member's table.
    {"SELECT LENGTH(NAME), COUNT(*) FROM ORDERS GROUP BY LENGTH(NAME)", ""},
    {"SELECT LENGTH(NAME), ID + 1, COUNT(*) FROM ORDERS GROUP BY LENGTH(NAME), ID + 1", ""},
    {"SELECT O.ID, C.CITY FROM ORDERS O INNER JOIN CUSTOMERS C ON O.ID = C.ID "
     "LEFT OUTER JOIN ORDERS_COPY P ON P.ID = O.ID", ""},
    {"SELECT O.ID, C.CITY FROM ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID "
     "INNER JOIN ORDERS_COPY P ON P.ID = O.ID", ""},
    {"SELECT ID FROM ORDERS WHERE ID = 1 UNION SELECT ID FROM ORDERS WHERE ID = 2", ""},
    {"SELECT ID, NAME FROM ORDERS WHERE ID = 1 UNION ALL SELECT ID, CITY FROM CUSTOMERS "
     "UNION SELECT ID, NAME FROM ORDERS WHERE ID > 2", ""},
};

// Rows in a fixed order, so UNION results compare whatever order SQLite
// gives them in.
std::string SortedRows(const std::string& rows)
{
    // Rows arrive as one string with a semicolon after each, so "2;1;" becomes "1;2;". Repeated
    // rows are kept, which lets a comparison still tell UNION from UNION ALL. A value holding a
    // semicolon would be split, but in the same way on both sides.
    std::vector<std::string> each;
    std::stringstream in(rows);
    for (std::string row; std::getline(in, row, ';');)
        each.push_back(row);
    std::sort(each.begin(), each.end());
    std::string out;
    for (const std::string& row : each)
        out += row + ";";
    return out;
}

// Adds one helper to the SQLite fixture, whose m_globals and m_manager the statements here are
// built on or initialized with.
class SelectStatementTableTest : public RefsSqliteTest {
protected:
    // Returns a statement that has been given its text and then validated, in that order. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value; after a
    // failure the caller still gets a non-null statement and carries on with it.
    std::unique_ptr<DulSelectStatement> Parsed(const CString& text)
    {
        auto statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        EXPECT_FALSE(statement->SetText(text)->HasError()) << MessageOf(*statement->GetSqlError());
        EXPECT_FALSE(statement->Validate(0)->HasError()) << MessageOf(*statement->GetSqlError());
        return statement;
    }
};

// Takes a row through parsing, four kinds of output and execution. The system text is checked by
// parsing it again, the run-time text by running it, and the formatted and edit texts only for not
// being empty.
TEST_F(SelectStatementTableTest, StatementsWriteTheirFormsAndRunAsWritten)
{
    for (const Case& c : kStatements) {
        // Puts the statement into failure messages, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.text);
        std::unique_ptr<DulSelectStatement> statement = Parsed(c.text);
        CString system, formatted, runTime, edit;
        DulSqlError error;
        statement->GetSystemText(system);
        statement->GetFormattedText(formatted);
        statement->GetSqlText(KvlSqlFormat(OrvelEditTextFormat), edit, error);
        EXPECT_FALSE(error.HasError()) << MessageOf(error);
        statement->GetRunTimeText(runTime, error, 0, nullptr, nullptr, -1);
        // The run-time text is executed below, so an error here ends the test, and the remaining
        // rows of the table are not tried.
        ASSERT_FALSE(error.HasError()) << MessageOf(error);
        EXPECT_FALSE(formatted.IsEmpty());
        EXPECT_FALSE(edit.IsEmpty());
        const std::string expected = RefsRows(*c.handWritten ? c.handWritten : c.text);
        // Without this check a statement that SQLite rejects in both spellings would pass, because
        // <failed> equals <failed>.
        EXPECT_NE(expected, "<failed>");
        EXPECT_EQ(SortedRows(RefsRows(Str(runTime))), SortedRows(expected)) << Str(runTime);
        // The sorted comparison above cannot see a lost or reversed ORDER BY. Where the statement
        // has sort columns, the rows are therefore compared again in the order SQLite returned
        // them.
        if (statement->OrderByClause().GetNumberOfColumns() > 0) {
            EXPECT_EQ(RefsRows(Str(runTime)), expected) << Str(runTime);
        }
        CString again;
        // The system text has to be a fixed point: parsing it and writing it again gives the same
        // characters. Comparing with c.text instead would fail on mere differences of spacing or
        // parentheses.
        Parsed(system)->GetSystemText(again);
        EXPECT_EQ(Str(again), Str(system));
    }
}

} // namespace

namespace {

// Wraps one condition in depth pairs of parentheses: Nested(2) gives "SELECT ID FROM ORDERS WHERE
// ((ID = 1))". The pairs balance, so depth is the one thing that can make the text fail.
std::string Nested(int depth)
{
    std::string text = "SELECT ID FROM ORDERS WHERE ";
    for (int i = 0; i < depth; ++i)
        text += "(";
    text += "ID = 1";
    for (int i = 0; i < depth; ++i)
        text += ")";
    return text;
}

// The result has one column more than the argument, because the plain ID comes first: LongList(2)
// gives "SELECT ID, ID + 0, ID + 1 FROM ORDERS", and the 400 used below gives 401 columns.
std::string LongList(int columns)
{
    std::string text = "SELECT ID";
    for (int i = 0; i < columns; ++i)
        text += ", ID + " + std::to_string(i);
    return text + " FROM ORDERS";
}

// Hostile texts are refused with an error, or their run-time text parses
// again to a statement of the same members and columns.
TEST_F(SelectStatementTableTest, HostileTextsAreRefusedOrKeepTheirShape)
{
    // The texts try a second statement, comments, doubled quotes that seem to close a literal or a
    // name early, deep nesting and a long list. Which of them are refused is left open; the loop
    // accepts either outcome but checks both.
    const std::string cases[] = {
        "SELECT ID FROM ORDERS; DROP TABLE ORDERS",
        "SELECT ID FROM ORDERS -- WHERE ID = 1",
        "SELECT ID /* a comment */ FROM ORDERS",
        "SELECT ID FROM ORDERS WHERE NAME = 'x'' OR ''1''=''1'",
        "SELECT ID FROM ORDERS WHERE NAME = \"x\"\" OR 1=1 --\"",
        "SELECT \"ID\"\" FROM ORDERS --\" FROM ORDERS",
        "SELECT ID FROM ORDERS UNION SELECT ID FROM ORDERS; SELECT 1",
        Nested(200),
        LongList(400),
    };
    for (const std::string& text : cases) {
        // The generated texts run to hundreds or thousands of characters, so the trace shows their
        // first 80.
        SCOPED_TRACE(text.substr(0, 80));
        DulSelectStatement statement(nullptr, m_globals.get(), m_manager.get());
        // Validate runs only if SetText succeeded, so the error read below belongs to the step
        // that failed. A refusal without a message counts as a failure.
        if (statement.SetText(text.c_str())->HasError() || statement.Validate(0)->HasError()) {
            EXPECT_FALSE(MessageOf(*statement.GetSqlError()).empty());
            continue;
        }
        CString runTime;
        DulSqlError error;
        statement.GetRunTimeText(runTime, error, 0, nullptr, nullptr, -1);
        // Refusing at the last step, while the run-time text is written, is also an accepted
        // outcome.
        if (error.HasError())
            continue;
        DulSelectStatement again(nullptr, m_globals.get(), m_manager.get());
        // From here on the statement was accepted, so its own output must be accepted too. A text
        // that changed its meaning through quoting or a comment would show up as a parse error or
        // as another count of members or columns below.
        ASSERT_FALSE(again.SetText(runTime)->HasError()) << Str(runTime);
        ASSERT_FALSE(again.Validate(0)->HasError()) << MessageOf(*again.GetSqlError());
        EXPECT_EQ(again.NumberOfSubQueries(), statement.NumberOfSubQueries());
        EXPECT_EQ(again.NumberOfResultColumns(0), statement.NumberOfResultColumns(0));
        // SQLite has its own depth limit: where the text runs there, the
        // written one returns its rows.
        if (RefsRows(text) != "<failed>") {
            EXPECT_EQ(RefsRows(Str(runTime)), RefsRows(text));
        }
    }
    // Accepted texts may have been run against the fixture's database, so this confirms that
    // ORDERS can still be read after the DROP TABLE case.
    EXPECT_NE(RefsRows("SELECT ID FROM ORDERS"), "<failed>");
}

// What the statement cannot hold as written is refused with a message
// naming it, never kept with another meaning.
TEST_F(SelectStatementTableTest, StatementsThatCannotBeKeptAsWrittenAreRefused)
{
    ObjectModelTexts texts;
    // The messages are compared character for character. They quote the condition as the statement
    // writes it, not as it was typed: NOT (O.ID = C.ID) comes back as NOT( O.ID = C.ID ).
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"SELECT NAME, COUNT(*) FROM ORDERS GROUP BY 1",
         "GROUP BY < 1 > names a position in the select list. Group by the column or expression itself."},
        {"SELECT NAME FROM ORDERS GROUP BY NAME, 2",
         "GROUP BY < 2 > names a position in the select list. Group by the column or expression itself."},
        {"SELECT O.ID, C.CITY FROM ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID OR C.ID = 2",
         "The join condition < O.ID = C.ID OR C.ID = 2 > cannot be kept as written: a join condition joins "
         "comparisons with AND, without OR or NOT."},
        {"SELECT O.ID, C.CITY FROM ORDERS O LEFT OUTER JOIN CUSTOMERS C ON NOT (O.ID = C.ID)",
         "The join condition < NOT( O.ID = C.ID ) > cannot be kept as written: a join condition joins "
         "comparisons with AND, without OR or NOT."},
        {"SELECT O.ID, C.CITY FROM ORDERS O LEFT OUTER JOIN (CUSTOMERS C INNER JOIN ORDERS_COPY P ON C.ID = P.ID) "
         "ON O.ID = C.ID",
         "The join of < CUSTOMERS C INNER JOIN ORDERS_COPY P ON C.ID = P.ID > cannot be kept as written: an outer "
         "join of joins in parentheses. Write the joins one after another."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulSelectStatement statement(nullptr, m_globals.get(), m_manager.get());
        // Setting the text has to succeed, which pins the refusal to Validate. A caller that only
        // calls SetText does not learn of these errors.
        ASSERT_FALSE(statement.SetText(c.text)->HasError()) << MessageOf(*statement.GetSqlError());
        ASSERT_TRUE(statement.Validate(0)->HasError());
        EXPECT_EQ(MessageOf(*statement.GetSqlError()), c.message);
    }
}

} // namespace

namespace {

// What a test compares to show that loading restored a statement, or that a failed load left it
// untouched. It holds copies, so it stays valid while the statement it was taken from is loaded
// into again.
struct Snapshot {
    std::string system;
    int members = 0;
    // One union kind for each member, in member order, including the first member, which has no
    // UNION before it.
    std::vector<DWORD> kinds;
    // Handle and name of each select item in list order, so a renumbered handle shows up even when
    // the texts are equal.
    std::vector<std::pair<unsigned long, std::string>> items;
};

// Reads the statement through its accessors without validating it, so it can also be used directly
// after loading.
Snapshot Take(DulSelectStatement& statement)
{
    Snapshot shot;
    CString system;
    statement.GetSystemText(system);
    shot.system = Str(system);
    shot.members = statement.NumberOfSubQueries();
    for (int m = 0; m < shot.members; ++m)
        shot.kinds.push_back(statement.UnionAt(m));
    for (int i = 0; i < statement.NumberOfSelectItems(); ++i)
        shot.items.emplace_back(statement.SelectItemAt(i)->SelectItemHandle(), Str(statement.SelectItemAt(i)->Name()));
    return shot;
}

// EXPECT_EQ and ASSERT_EQ find this by argument lookup, so it has to stay in the namespace of
// Snapshot. A field added to Snapshot must be added here as well or differences in it go
// unnoticed.
bool operator==(const Snapshot& a, const Snapshot& b)
{
    return a.system == b.system && a.members == b.members && a.kinds == b.kinds && a.items == b.items;
}

// GoogleTest calls this for its failure messages. Union kinds, handles and names are compared but
// not printed, so two snapshots that print alike may still differ in those.
void PrintTo(const Snapshot& shot, std::ostream* out)
{
    *out << shot.system << " / " << shot.members << " members / " << shot.items.size() << " items";
}

// Every statement of the table comes back from its archive into a new
// statement with the same texts, items, handles and union kinds.
TEST_F(SelectStatementTableTest, StatementsComeBackFromTheirArchives)
{
    for (const Case& c : kStatements) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<DulSelectStatement> statement = Parsed(c.text);
        const std::vector<BYTE> bytes = StoreObject(*statement);
        // Built without globals or manager, so what the next comparison finds can only have come
        // from the archive.
        DulSelectStatement loaded;
        ASSERT_TRUE(LoadObject(loaded, bytes));
        loaded.Initialize(m_globals.get(), nullptr, m_manager.get());
        // Compared before Validate, so that loading alone must restore the items and handles;
        // validation could otherwise make up for something the archive lost.
        EXPECT_EQ(Take(loaded), Take(*statement));
        // Validation needs the globals and manager passed to Initialize above, and the run-time
        // text is requested only after it has succeeded.
        ASSERT_FALSE(loaded.Validate(0)->HasError()) << MessageOf(*loaded.GetSqlError());
        CString runTime;
        DulSqlError error;
        loaded.GetRunTimeText(runTime, error, 0, nullptr, nullptr, -1);
        EXPECT_EQ(SortedRows(RefsRows(Str(runTime))), SortedRows(RefsRows(c.text)));
    }
}

// A statement given its text and stored before any validation writes and
// loads that whole text.
TEST_F(SelectStatementTableTest, AStatementNotYetValidatedKeepsItsWholeText)
{
    const char* text = "SELECT ID, NAME FROM ORDERS WHERE ID > 0 ORDER BY NAME DESC";
    // Built by hand because Parsed would validate the statement, and this test is about the state
    // before that.
    DulSelectStatement statement(nullptr, m_globals.get(), m_manager.get());
    ASSERT_FALSE(statement.SetText(text)->HasError()) << MessageOf(*statement.GetSqlError());
    CString system;
    statement.GetSystemText(system);
    // The rows are compared unsorted, so the WHERE condition and the descending order must both be
    // present in the text of a statement that was only given its text.
    EXPECT_EQ(RefsRows(Str(system)), RefsRows(text)) << Str(system);

    DulSelectStatement loaded;
    ASSERT_TRUE(LoadObject(loaded, StoreObject(statement)));
    loaded.Initialize(m_globals.get(), nullptr, m_manager.get());
    ASSERT_FALSE(loaded.Validate(0)->HasError()) << MessageOf(*loaded.GetSqlError());
    CString runTime;
    DulSqlError error;
    loaded.GetRunTimeText(runTime, error, 0, nullptr, nullptr, -1);
    EXPECT_EQ(RefsRows(Str(runTime)), RefsRows(text)) << Str(runTime);
}

// Follows the handles 4, 4, 7 through loading. The first item keeps 4, the second gets 8, one
// above the highest stored handle, and the third keeps 7. LastItemHandle is then 9, one past the
// last handle given.
TEST_F(SelectStatementTableTest, RepeatedHandlesAreRenumberedAndNamed)
{
    std::unique_ptr<DulSelectStatement> statement = Parsed("SELECT ID, NAME, AMT FROM ORDERS");
    const unsigned long handles[] = {4, 4, 7};
    for (int i = 0; i < 3; ++i)
        statement->SelectItemAt(i)->SetSelectItemHandle(handles[i]);
    DulSelectStatement loaded(nullptr, m_globals.get(), m_manager.get());
    ASSERT_TRUE(LoadObject(loaded, StoreObject(*statement)));
    EXPECT_EQ(loaded.SelectItemAt(0)->SelectItemHandle(), 4u);
    EXPECT_EQ(loaded.SelectItemAt(1)->SelectItemHandle(), 8u);
    EXPECT_EQ(loaded.SelectItemAt(2)->SelectItemHandle(), 7u);
    EXPECT_EQ(loaded.LastItemHandle(), 9u);
    // The list holds two names for a clash, the renumbered one and the kept one, so a single clash
    // counts as 2.
    ASSERT_EQ(loaded.NumberOfDuplicateColumns(), 2);
    CString renumbered, kept;
    loaded.DuplicateColumnAt(0, renumbered, kept);
    EXPECT_EQ(renumbered, statement->SelectItemAt(1)->Name());
    EXPECT_EQ(kept, statement->SelectItemAt(0)->Name());
}

TEST_F(SelectStatementTableTest, AnArchiveRepeatingOneHandleForManyItemsIsRefused)
{
    // n items of one handle note n * (n - 1) / 2 pairs of names: 447 note
    // 99,681 and load, 448 would note 100,128 and are refused as damaged.
    auto sharingOneHandle = [this](int items) {
        // The first column is already in the text, so the loop starts at 1 and the statement has
        // exactly the requested number of items. Parsing gives them handles of their own; the
        // second loop then sets them all to 4.
        std::string text = "SELECT ID";
        for (int i = 1; i < items; ++i)
            text += ", ID";
        std::unique_ptr<DulSelectStatement> statement = Parsed((text + " FROM ORDERS").c_str());
        for (int i = 0; i < items; ++i)
            statement->SelectItemAt(i)->SetSelectItemHandle(4);
        return StoreObject(*statement);
    };
    // The target starts with a different statement of one column, so anything taken over from the
    // refused archive would show in its text or its counts.
    std::unique_ptr<DulSelectStatement> loaded = Parsed("SELECT NAME FROM ORDERS");
    CString before;
    loaded->GetSystemText(before);
    EXPECT_FALSE(LoadObject(*loaded, sharingOneHandle(448)));
    CString after;
    loaded->GetSystemText(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(loaded->NumberOfSelectItems(), 1);
    EXPECT_EQ(loaded->NumberOfDuplicateColumns(), 0);

    ASSERT_TRUE(LoadObject(*loaded, sharingOneHandle(447)));
    // Two names are noted for a pair, hence twice 99,681. Every pair also uses up a new handle,
    // starting at 5, so the last one given is 4 + 99,681 and LastItemHandle stands one past it.
    ASSERT_EQ(loaded->NumberOfDuplicateColumns(), 2 * 99681);
    EXPECT_EQ(loaded->LastItemHandle(), 5u + 99681u);
    // The last item met all 446 before it and kept the last new handle.
    EXPECT_EQ(loaded->SelectItemAt(446)->SelectItemHandle(), 4u + 99681u);
    CString renumbered, kept;
    // Pairs are numbered from 0 and take two places each, so the last of the 99,681 pairs starts
    // at index 2 * 99,680. It is the clash of the last item with the one just before it.
    loaded->DuplicateColumnAt(2 * 99680, renumbered, kept);
    EXPECT_EQ(Str(renumbered), "ID_446");
    EXPECT_EQ(Str(kept), "ID_445");
}

// Overwrites the first occurrence of from, in place. The two patterns should have the same length:
// a longer to would write over the bytes behind the match. If from is absent, the test is marked
// as failed and the bytes come back unchanged.
std::vector<BYTE> Replaced(std::vector<BYTE> bytes, const std::vector<BYTE>& from, const std::vector<BYTE>& to)
{
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(at, bytes.end());
    if (at != bytes.end())
        std::copy(to.begin(), to.end(), at);
    return bytes;
}

TEST_F(SelectStatementTableTest, OlderSpellingsOfUnionAllLoadAsUnionAll)
{
    std::unique_ptr<DulSelectStatement> statement =
        Parsed("SELECT ID FROM ORDERS UNION ALL SELECT ID FROM CUSTOMERS UNION ALL SELECT ID FROM ORDERS_COPY");
    // The union kinds: a count of 3, then 0, 195, 195.
    const std::vector<BYTE> kinds = {3, 0, 0, 0, 0, 0, 0xC3, 0, 0, 0, 0xC3, 0, 0, 0};
    // The same layout as above, a two-byte count and four-byte kinds in little-endian order, with
    // 177 and 145 in the places of the two 195s. Both must be read back as UnionAll.
    const std::vector<BYTE> older = {3, 0, 0, 0, 0, 0, 177, 0, 0, 0, 145, 0, 0, 0};
    DulSelectStatement loaded;
    ASSERT_TRUE(LoadObject(loaded, Replaced(StoreObject(*statement), kinds, older)));
    EXPECT_EQ(loaded.UnionAt(1), DWORD(DulSelectStatement::UnionAll));
    EXPECT_EQ(loaded.UnionAt(2), DWORD(DulSelectStatement::UnionAll));
}

// Hand-built current forms: no members, or union kinds of another count.
std::vector<BYTE> CurrentForm(DulSelectStatement& base, int members, int kinds)
{
    return Store([&](CArchive& ar) {
        // This word marks the form without the trailing join types by table position; an archive
        // stored now begins with the byte 0xFA instead. The member count and the number of union
        // kinds are written independently so that they can disagree.
        ar << WORD(0xFFFB);
        base.DulSqlStatement::Serialize(ar);
        ar << CString("SELECT ID FROM ORDERS");
        ar.WriteCount(0);
        ar << DWORD(0) << DWORD(0);
        ar.WriteCount(members);
        for (int m = 0; m < members; ++m) {
            KvlSubQuery member;
            ar.WriteObject(&member);
        }
        CDWordArray unions;
        unions.SetSize(kinds);
        unions.Serialize(ar);
        DulOrderByClause().Serialize(ar);
        ar << CString() << CString();
    });
}

// Loading must either succeed completely or change nothing. The statement has two members, a UNION
// and a FOR FETCH ONLY clause, so that the cuts fall into many different parts of the archive.
TEST_F(SelectStatementTableTest, DamagedArchivesLeaveTheStatementAsItWas)
{
    std::unique_ptr<DulSelectStatement> statement =
        Parsed("SELECT ID, NAME FROM ORDERS UNION SELECT ID, CITY FROM CUSTOMERS FOR FETCH ONLY");
    const Snapshot before = Take(*statement);
    const std::vector<BYTE> whole = StoreObject(*statement);
    // Starts with an empty archive and adds seven bytes at a time, always stopping short of the
    // whole. The same statement is the target each time, so a single half-applied load would also
    // disturb the later comparisons.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        ASSERT_FALSE(LoadObject(*statement, std::vector<BYTE>(whole.begin(), whole.begin() + cut))) << cut;
        ASSERT_EQ(Take(*statement), before) << cut;
    }
    DulSelectStatement base(nullptr, m_globals.get(), m_manager.get());
    EXPECT_FALSE(LoadObject(*statement, CurrentForm(base, 0, 0)));
    EXPECT_FALSE(LoadObject(*statement, CurrentForm(base, 1, 2)));
    EXPECT_FALSE(LoadObject(*statement, CurrentForm(base, 2, 1)));
    EXPECT_EQ(Take(*statement), before);
    // The counterpart of the three refusals above: with one member and one kind the same
    // hand-built bytes load. This shows that the others were refused for their counts and not for
    // a mistake in the layout.
    EXPECT_TRUE(LoadObject(*statement, CurrentForm(base, 1, 1)));
    EXPECT_EQ(statement->NumberOfSubQueries(), 1);
}

} // namespace

namespace {

// An older statement layout (words 0 to -3): the first SELECT's clauses one
// by one, the ORDER BY clause, the DISTINCT byte and the UNION members as
// text, then what each later word added.
std::vector<BYTE> OlderForm(DulSelectStatement& source, short word, const char* unions)
{
    // The words are cumulative: -3 writes the parts of -1 and -2 as well as its own, and 0 writes
    // none of them. The order of the clauses is the order in which the loader reads them.
    return Store([&](CArchive& ar) {
        ar << WORD(word);
        source.DulSqlStatement::Serialize(ar);
        KvlSubQuery& first = source.SubQueryAt(0);
        first.FromClause().Serialize(ar);
        first.SelectClause().Serialize(ar);
        first.WhereClause().Serialize(ar);
        first.GroupByClause().Serialize(ar);
        first.HavingClause().Serialize(ar);
        source.OrderByClause().Serialize(ar);
        // The DISTINCT byte is written as 1 whatever the source says, so a loaded statement that
        // reports DISTINCT must have taken it from this byte.
        ar << BYTE(1) << CString(unions);
        if (word <= -1) {
            ar << CString("FOR FETCH ONLY") << CString();
            first.JoinList().Serialize(ar);
        }
        if (word <= -2) {
            // One stored item, although the test's source selects two columns. The count and the
            // name STORED tell items read from the archive from items made out of the columns.
            ar.WriteCount(1);
            KvlSelectItem item(77);
            item->SetName("STORED");
            ar.WriteObject(&item);
            ar << DWORD(77);
        }
        if (word <= -3)
            ar << DWORD(12);
    });
}

// Loads the same source under four words and checks what each layout carried, and what the loader
// fills in when a layout lacks it.
TEST_F(SelectStatementTableTest, OlderLayoutsLoadByTheirWords)
{
    std::unique_ptr<DulSelectStatement> source = Parsed("SELECT ID, NAME FROM ORDERS WHERE ID > 1 ORDER BY 2");
    for (short word : {0, -1, -2, -3}) {
        SCOPED_TRACE(word);
        DulSelectStatement loaded(nullptr, m_globals.get(), m_manager.get());
        // The members after the first travel as text beginning with their union operator; the
        // loader has to split it into a second member and the kind UnionAll.
        ASSERT_TRUE(LoadObject(loaded, OlderForm(*source, word, " UNION ALL SELECT ID, CITY FROM CUSTOMERS")));
        ASSERT_EQ(loaded.NumberOfSubQueries(), 2);
        EXPECT_EQ(loaded.UnionAt(1), DWORD(DulSelectStatement::UnionAll));
        EXPECT_TRUE(loaded.IsDistinctSelect(0));
        EXPECT_EQ(Str(loaded.FetchOnlyClause()), word <= -1 ? "FOR FETCH ONLY" : "");
        EXPECT_EQ(loaded.NextDefaultColumnNumber(), word <= -3 ? 12u : 0u);
        // From -2 on the single stored item is taken over. The words 0 and -1 carry no items, so
        // two are made for the columns ID and NAME.
        if (word <= -2) {
            ASSERT_EQ(loaded.NumberOfSelectItems(), 1);
            EXPECT_EQ(Str(loaded.SelectItemAt(0)->Name()), "STORED");
        } else {
            EXPECT_EQ(loaded.NumberOfSelectItems(), 2);
        }
        loaded.Initialize(m_globals.get(), nullptr, m_manager.get());
        ASSERT_FALSE(loaded.Validate(0)->HasError()) << MessageOf(*loaded.GetSqlError());
        CString text;
        DulSqlError error;
        loaded.GetRunTimeText(text, error, 0, nullptr, nullptr, -1);
        // SQLite has no FOR FETCH ONLY.
        std::string run = Str(text);
        // The clause is cut off together with what follows it, so that the rest can run on SQLite.
        // For the word 0 nothing is found and the text stays whole.
        const size_t fetch = run.find(" FOR FETCH ONLY");
        if (fetch != std::string::npos)
            run.erase(fetch);
        EXPECT_EQ(RefsRows(run), RefsRows("SELECT DISTINCT ID, NAME FROM ORDERS WHERE ID > 1 UNION ALL "
                                               "SELECT ID, CITY FROM CUSTOMERS ORDER BY 2"));
    }
    // An empty union text means that there are no further members, not one empty member.
    DulSelectStatement single(nullptr, m_globals.get(), m_manager.get());
    ASSERT_TRUE(LoadObject(single, OlderForm(*source, -1, "")));
    EXPECT_EQ(single.NumberOfSubQueries(), 1);
}

} // namespace

namespace {

// A registered archive is read in the older product's layout whatever its
// first word: the current form's bytes do not fit it, and the statement
// stays as it was.
TEST_F(SelectStatementTableTest, ARegisteredArchiveIsReadInTheOlderLayout)
{
    std::unique_ptr<DulSelectStatement> statement = Parsed("SELECT ID FROM ORDERS UNION SELECT ID FROM CUSTOMERS");
    const Snapshot before = Take(*statement);
    std::vector<BYTE> bytes = StoreObject(*statement);
    // Confirms that these are the bytes of the current form. Their refusal below is then due to
    // the registration of the archive alone.
    ASSERT_EQ(bytes[0], 0xFA);
    const bool loaded = LoadBytes(bytes, [&](CArchive& ar) {
        KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
        try {
            statement->Serialize(ar);
        } catch (...) {
            // The manager knows the archive by its address, so it must be unregistered on the
            // error path too, before the archive goes away. The exception is passed on so that
            // LoadBytes can report the failed load.
            KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
            throw;
        }
        KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Take(*statement), before);
}

} // namespace

namespace {

// The older product's document: no marker words anywhere; each clause is its
// object counts and text, the select list's columns their format and text.
std::vector<BYTE> OlderProductDocument()
{
    return Store([](CArchive& ar) {
        // Each object written by hand takes the place the reader gives it,
        // so later class references keep their numbers.
        CObArray places[8];
        // Seven objects are written below, so the eight places suffice; more than one further
        // object needs a larger array. Each needs an address of its own because the archive
        // numbers objects by address.
        int used = 0;
        auto object = [&](CRuntimeClass* kind) {
            ar.WriteClass(kind);
            ar.MapObject(&places[used++]);
        };
        // Called twice: for the statement's own list of data sources and inside the table
        // reference.
        auto source = [&] {
            object(RUNTIME_CLASS(DulDataSourceReference));
            ar << CString(kRefsDsn) << CString("driver") << CString("server") << BYTE(1) << CString() << BYTE(0);
        };
        ar.WriteCount(1);
        source();
        // FROM: no older list, the table ORDERS as O, no pending or other lists.
        ar.WriteCount(0);
        ar.WriteCount(1);
        object(RUNTIME_CLASS(DulTableAlias));
        ar << CString("O");
        object(RUNTIME_CLASS(DulTableReference));
        // Of the five name parts only the third, the table name, is filled.
        ar << DulString("") << DulString("") << DulString("ORDERS") << DulString("") << DulString("") << BYTE(0)
           << BYTE(1) << BYTE(1) << BYTE(1);
        source();
        ar.WriteCount(0);
        ar.WriteCount(0);
        ar << CString("ORDERS O");
        ar.WriteCount(2);
        for (const char* column : {"O.ID", "O.NAME"}) {
            object(RUNTIME_CLASS(DulResultColumn));
            DulFormatInfo().Serialize(ar);
            ar.WriteCount(0);
            ar << CString(column);
        }
        // The last three clauses before the ORDER BY have no objects and differ only in their
        // text: the WHERE condition first, then two empty ones.
        ar.WriteCount(0);
        ar << CString("O.ID > 1");
        ar.WriteCount(0);
        ar << CString();
        ar.WriteCount(0);
        ar << CString();
        ar.WriteCount(1);
        object(RUNTIME_CLASS(DulSortColumn));
        ar << WORD(0) << BYTE(1) << CString("2 DESC");
        // The end of the document: a DISTINCT byte of 0 and the second member as text, in the same
        // order as in the older layouts with marker words.
        ar << BYTE(0) << CString(" UNION ALL SELECT C.ID, C.CITY FROM CUSTOMERS C");
    });
}

TEST_F(SelectStatementTableTest, AnOlderProductDocumentLoadsItsStatement)
{
    DulSelectStatement loaded(nullptr, m_globals.get(), m_manager.get());
    const bool read = LoadBytes(OlderProductDocument(), [&](CArchive& ar) {
        // Registration is what selects the older layout, since the document has no word of its own
        // to tell it. It has to happen before Serialize and be undone on both ways out.
        KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
        try {
            loaded.Serialize(ar);
        } catch (...) {
            KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
            throw;
        }
        KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    });
    ASSERT_TRUE(read);
    ASSERT_EQ(loaded.NumberOfSubQueries(), 2);
    EXPECT_EQ(loaded.UnionAt(1), DWORD(DulSelectStatement::UnionAll));
    EXPECT_FALSE(loaded.IsDistinctSelect(0));
    EXPECT_EQ(Str((*loaded.GetDataSourceAt(0))->GetName()), kRefsDsn);
    loaded.Initialize(m_globals.get(), nullptr, m_manager.get());
    ASSERT_FALSE(loaded.Validate(0)->HasError()) << MessageOf(*loaded.GetSqlError());
    // The first member's clauses come from the stored texts, the second member's FROM clause from
    // parsing the union text.
    EXPECT_EQ(TextOf(loaded.FromClause(0)), "ORDERS O");
    EXPECT_EQ(TextOf(loaded.WhereClause(0)), "O.ID > 1");
    EXPECT_EQ(TextOf(loaded.FromClause(1)), "CUSTOMERS C");
    EXPECT_EQ(TextOf(loaded.OrderByClause()), "2 DESC");
    // Items are made on loading, before the columns are resolved: default
    // names, a handle each, bound to the columns of both members.
    ASSERT_EQ(loaded.NumberOfSelectItems(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const KvlSelectItem& item = loaded.SelectItemAt(i);
        EXPECT_EQ(Str(item->Name()), "COLUMN000" + std::to_string(i));
        EXPECT_EQ(item->SelectItemHandle(), loaded.SelectClause(0).ColumnAt(i)->SelectItem()->SelectItemHandle());
        EXPECT_EQ(item->SelectItemHandle(), loaded.SelectClause(1).ColumnAt(i)->SelectItem()->SelectItemHandle());
    }
    // The loop would also pass if both items shared one handle, so their difference is checked
    // separately.
    EXPECT_NE(loaded.SelectItemAt(0)->SelectItemHandle(), loaded.SelectItemAt(1)->SelectItemHandle());
    CString runTime;
    DulSqlError error;
    loaded.GetRunTimeText(runTime, error, 0, nullptr, nullptr, -1);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    EXPECT_EQ(RefsRows(Str(runTime)), RefsRows("SELECT O.ID, O.NAME FROM ORDERS O WHERE O.ID > 1 UNION ALL "
                                               "SELECT C.ID, C.CITY FROM CUSTOMERS C ORDER BY 2 DESC"));
}

} // namespace

namespace {

// A storing archive that tells the number it gave an object, so a hand-made
// back-reference can point at it.
class NumberingArchive : public CArchive {
public:
    using CArchive::CArchive;
    // The object must already have been written or mapped in this archive, because the number is
    // given at that moment.
    WORD NumberOf(const CObject* object) const { return static_cast<WORD>(m_storeMap.at(object)); }
};

// Two members, the second's table alias referring back to the first
// member's select column in place of an alias body.
std::vector<BYTE> BackReferenceToAnEarlierMember(DulSelectStatement& source)
{
    CMemFile file;
    {
        // The inner block ends the archive's life before the file is measured and read; closing it
        // flushes buffered bytes, which would otherwise be missing from the result.
        NumberingArchive ar(&file, CArchive::store);
        ar << WORD(0xFFFB);
        source.DulSqlStatement::Serialize(ar);
        ar << CString("SELECT ID FROM ORDERS");
        ar.WriteCount(0);
        ar << DWORD(0) << DWORD(0);
        ar.WriteCount(2);
        // The first member is written whole, which also gives its select column the number that is
        // used at the end.
        ar.WriteObject(&source.SubQueryAt(0));
        // These two are never serialized; their addresses merely take the numbers of the
        // hand-written member and alias, so that later numbers agree with what a reader counts.
        CObArray second, alias;
        ar.WriteClass(RUNTIME_CLASS(KvlSubQuery));
        ar.MapObject(&second);
        ar << WORD(0xFFFF) << BYTE(0) << WORD(0xFFFE);
        ar << WORD(0xFFFF) << WORD(0xFFFE);
        ar.WriteCount(0);
        ar << WORD(0xFFFF) << WORD(0xFFFE);
        ar.WriteCount(1);
        ar.WriteClass(RUNTIME_CLASS(DulTableAlias));
        ar.MapObject(&alias);
        // Where the alias body should continue stands the number of a result column, an object of
        // another class. The bytes end here, since the load is expected to be refused at this
        // reference.
        ar << WORD(0xFFFF) << ar.NumberOf(source.SelectClause(0).ColumnAt(0));
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Objects a member has read stay alive while the rest of the statement is
// read: a later reference back to one is refused by its class, never read
// from freed memory.
TEST_F(SelectStatementTableTest, AReferenceBackIntoAnEarlierMemberIsRefused)
{
    std::unique_ptr<DulSelectStatement> source = Parsed("SELECT ID FROM ORDERS");
    std::unique_ptr<DulSelectStatement> statement = Parsed("SELECT ID, NAME FROM ORDERS");
    const Snapshot before = Take(*statement);
    EXPECT_FALSE(LoadObject(*statement, BackReferenceToAnEarlierMember(*source)));
    EXPECT_EQ(Take(*statement), before);
}

} // namespace

namespace {

// The current form ends with each member's join types by table position (a
// count, then one word each); the form before it holds one type per member.
TEST_F(SelectStatementTableTest, EachTablePositionKeepsItsJoinTypeAndTheEarlierFormStillReads)
{
    // The two joins have different types, so a form that holds one type per member cannot keep
    // both.
    const char* text = "SELECT O.ID, C.CITY FROM ORDERS O INNER JOIN CUSTOMERS C ON O.ID = C.ID "
                       "LEFT OUTER JOIN ORDERS_COPY P ON P.ID = O.ID";
    std::unique_ptr<DulSelectStatement> statement = Parsed(text);
    const Snapshot before = Take(*statement);
    const std::vector<BYTE> bytes = StoreObject(*statement);
    // Little-endian words: the count 3, then 0 for ORDERS, 1 for the inner join of CUSTOMERS and 2
    // for the left outer join of ORDERS_COPY.
    const std::vector<BYTE> types = {3, 0, 0, 0, 1, 0, 2, 0};
    ASSERT_GT(bytes.size(), types.size());
    ASSERT_EQ(std::vector<BYTE>(bytes.end() - types.size(), bytes.end()), types);

    // The earlier form is made from the current one by dropping the eight bytes of join types and
    // lowering nothing but the marker: its first byte becomes 0xFB.
    std::vector<BYTE> earlier(bytes.begin(), bytes.end() - types.size());
    earlier[0] = 0xFB;
    DulSelectStatement loaded;
    ASSERT_TRUE(LoadObject(loaded, earlier));
    CString system;
    loaded.GetSystemText(system);
    // With one type for the whole member, CUSTOMERS comes back as a left outer join although it
    // was written as an inner one. The test fixes this reading of the earlier form.
    EXPECT_NE(Str(system).find("ORDERS O LEFT OUTER JOIN CUSTOMERS C"), std::string::npos) << Str(system);
    EXPECT_NE(Str(system).find("LEFT OUTER JOIN ORDERS_COPY P"), std::string::npos) << Str(system);

    // The first tail has a join type of 9, the second a count of 2 for a member with three tables.
    // Both must be refused and leave the statement as it was.
    const std::vector<std::vector<BYTE>> damaged = {{3, 0, 0, 0, 1, 0, 9, 0}, {2, 0, 0, 0, 1, 0, 2, 0}};
    for (const std::vector<BYTE>& tail : damaged) {
        std::vector<BYTE> broken(bytes.begin(), bytes.end() - types.size());
        broken.insert(broken.end(), tail.begin(), tail.end());
        EXPECT_FALSE(LoadObject(*statement, broken));
        EXPECT_EQ(Take(*statement), before);
    }
}

} // namespace
