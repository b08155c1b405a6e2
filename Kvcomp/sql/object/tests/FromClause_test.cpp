// FROM clauses on a SQLite data source: texts parsed into tables, aliases
// and join lists, the four text forms with the run-time text run against a
// hand-written statement, table edits, aliases, archives and bad input.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulColumnReference.h>
#include <DulJoinList.h>
#include <DulTableAlias.h>
#include <KvlSqlFormat.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <memory>
#include <vector>

namespace {

// Drives the FROM clause of the fixture's sub-query through parsing, validation, text output,
// table edits, copying and archiving. A test fills the clause with Build or AddTable and then
// reads it back through Aliases, Lists and Text, which pack order and content into one string per
// comparison. SetText parses and leaves the tables alone; Validate or MatchAliasesToParse then
// brings the tables in line with the parse. The join lists sit in m_select beside the tables, the
// first one standing for the first table, so table edits have to keep both in step.
class FromClauseTest : public RefsSqliteTest {
protected:
    DulFromClause& From() { return m_select->FromClause(); }
    // Parses and validates the text; the parsed join lists become the live ones.
    const DulSqlError& Build(const char* text)
    {
        // A text that does not parse ends here, before Validate can touch the tables of an earlier
        // text.
        From().SetText(text);
        if (From().GetSqlError()->HasError())
            return *From().GetSqlError();
        From().Validate();
        if (From().GetSqlError()->HasError())
            return *From().GetSqlError();
        CObArray lists;
        From().ExtractJoins(lists);
        // Without the clearing, the lists of an earlier Build would stay in front of the new ones
        // and no longer match the tables by position. Append copies the pointers, and a CObArray
        // frees no elements, so the lists outlive the local array.
        m_select->ClearJoinLists();
        m_select->JoinLists().Append(lists);
        return *From().GetSqlError();
    }
    std::string Aliases()
    {
        std::string out;
        for (int i = 0; i < From().GetNumberOfTables(); ++i)
            out += Str((*From().GetTableAt(i))->Alias()) + ";";
        return out;
    }
    // Each live list's type and join count, as "type/count".
    std::string Lists()
    {
        std::string out;
        for (int i = 0; i < m_select->JoinLists().GetSize(); ++i) {
            const DulJoinList& list = *m_select->JoinListAt(i);
            // The type is written as its number. In the texts below 0 is the first table, 1 a
            // comma or INNER JOIN, 2 LEFT, 4 CROSS, 5 RIGHT and 6 FULL; a comma gives "1/0", as it
            // carries no ON condition.
            out += std::to_string(list.GetJoinType()) + "/" + std::to_string(list.GetNumberOfJoins()) + " ";
        }
        return out;
    }
    std::string Text(int form)
    {
        CString text;
        DulSqlError error;
        switch (form) {
        case 0: From().GetFormattedText(text, error); break;
        case 1: From().GetRunTimeText(text, error); break;
        case 2: From().GetSystemText(text, error); break;
        default: From().GetFolianServicesText(text, error); break;
        }
        // A fatal assertion cannot be used in a function that returns a value, so an error is
        // recorded and the text is returned all the same.
        EXPECT_FALSE(error.HasError()) << MessageOf(error);
        return Str(text);
    }
    void AddTable(const char* table, const char* alias, CString& out)
    {
        // The alias given is a wish: out receives the one the clause settled on, such as L_1 for
        // L. The -1 puts the table at the end. A failure here leaves this helper but not the
        // calling test.
        ASSERT_FALSE(From().AddTable("", Null(), Null(), DulString(table), Null(), Null(), alias, out, -1)->HasError())
            << MessageOf(*From().GetSqlError());
    }
};

TEST_F(FromClauseTest, TextsBecomeTablesAliasesAndJoinListsAndRunAsWritten)
{
    // One table gives one entry in aliases and one in lists. The mixed text reads "0/0 2/1 4/0
    // 1/1": O first, C by LEFT with one condition, X by CROSS with none, D by INNER with one.
    struct {
        const char* text;
        const char* aliases;
        const char* lists;
        const char* system;
        const char* where; // inner-join conditions of the run-time statement
        // The same rows asked for in other words: RIGHT becomes a LEFT with the tables swapped.
        // FULL becomes a LEFT on 1 = 0, which gives each order once, plus one NULL per customer;
        // the two agree as long as no pair of rows meets both conditions.
        const char* written;
    } cases[] = {
        {"ORDERS O, CUSTOMERS C", "O;C;", "0/0 1/0 ", "ORDERS O,  CUSTOMERS C", " WHERE O.ID = C.ID",
         "SELECT O.NAME FROM ORDERS O, CUSTOMERS C WHERE O.ID = C.ID"},
        {"ORDERS, CUSTOMERS", "ORDERS;CUSTOMERS;", "0/0 1/0 ", "ORDERS ORDERS,  CUSTOMERS CUSTOMERS",
         " WHERE ORDERS.ID = CUSTOMERS.ID", "SELECT O.NAME FROM ORDERS O JOIN CUSTOMERS C ON O.ID = C.ID"},
        {"ORDERS, ORDERS, ORDERS", "ORDERS;ORDERS_1;ORDERS_2;", "0/0 1/0 1/0 ",
         "ORDERS ORDERS,  ORDERS ORDERS_1,  ORDERS ORDERS_2", " WHERE ORDERS.ID = ORDERS_1.ID AND ORDERS_2.ID = 1",
         "SELECT A.NAME FROM ORDERS A, ORDERS B, ORDERS C WHERE A.ID = B.ID AND C.ID = 1"},
        {"ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID", "O;C;", "0/0 2/1 ",
         "ORDERS O LEFT OUTER JOIN CUSTOMERS C ON  O.ID=C.ID  ", "",
         "SELECT O.NAME FROM ORDERS O LEFT JOIN CUSTOMERS C ON O.ID = C.ID"},
        {"ORDERS O RIGHT OUTER JOIN CUSTOMERS C ON O.ID = C.ID", "O;C;", "0/0 5/1 ",
         "ORDERS O RIGHT OUTER JOIN CUSTOMERS C ON  O.ID=C.ID  ", "",
         "SELECT O.NAME FROM CUSTOMERS C LEFT JOIN ORDERS O ON O.ID = C.ID"},
        {"ORDERS O FULL OUTER JOIN CUSTOMERS C ON O.ID = C.ID AND O.NAME = C.CITY", "O;C;", "0/0 6/2 ",
         "ORDERS O FULL OUTER JOIN CUSTOMERS C ON  O.ID=C.ID  AND O.NAME=C.CITY  ", "",
         "SELECT O.NAME FROM ORDERS O LEFT JOIN CUSTOMERS C ON 1 = 0 UNION ALL "
         "SELECT NULL FROM CUSTOMERS"},
        {"ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID CROSS JOIN ORDERS_COPY X "
         "INNER JOIN CUSTOMERS D ON D.ID = O.ID",
         "O;C;X;D;", "0/0 2/1 4/0 1/1 ",
         "ORDERS O LEFT OUTER JOIN CUSTOMERS C ON  O.ID=C.ID  CROSS JOIN ORDERS_COPY X INNER JOIN CUSTOMERS D ON  "
         "D.ID=O.ID  ",
         "", "SELECT O.NAME FROM ORDERS O LEFT JOIN CUSTOMERS C ON O.ID = C.ID, ORDERS_COPY X, CUSTOMERS D "
             "WHERE D.ID = O.ID"},
        {"ORDERS O CROSS JOIN CUSTOMERS C", "O;C;", "0/0 4/0 ", "ORDERS O,  CUSTOMERS C", "",
         "SELECT O.NAME FROM ORDERS O, CUSTOMERS C"},
        {"\"SELECT\", \"Mixed Case\"", "SELECT_1;MIXED_CASE;", "0/0 1/0 ", "\"SELECT\" SELECT_1,  \"Mixed Case\" MIXED_CASE",
         "", "SELECT T.\"FROM\" FROM \"SELECT\" T, \"Mixed Case\" M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DulSqlError& error = Build(c.text);
        ASSERT_FALSE(error.HasError()) << MessageOf(error);
        EXPECT_EQ(Aliases(), c.aliases);
        EXPECT_EQ(Lists(), c.lists);
        // Commas and a lone CROSS JOIN are both written as a comma list. With an outer join in the
        // clause the JOIN words are used throughout, and the CROSS JOIN is then spelled out.
        EXPECT_EQ(Text(2), c.system);
        const std::string runTime = Text(1);
        // The select list has to use an alias the clause wrote. Tables without one in the text are
        // known by their own name, hence ORDERS.NAME, and the quoted keyword table as SELECT_1.
        const std::string select = std::string(c.aliases).find("SELECT_1") != std::string::npos
                                       ? "SELECT SELECT_1.\"FROM\" FROM "
                                   : std::string(c.aliases).rfind("ORDERS", 0) == 0 ? "SELECT ORDERS.NAME FROM "
                                                                                    : "SELECT O.NAME FROM ";
        const std::string expected = RefsRows(c.written);
        // Had the hand-written statement failed, a failing run-time text could compare equal to it
        // and pass.
        ASSERT_NE(expected, "<failed>");
        EXPECT_EQ(RefsRows(select + runTime + c.where), expected) << runTime;
    }
}

TEST_F(FromClauseTest, OuterJoinsAreOneEscapeOnAHostStyleSourceAndTheFormattedTextIndents)
{
    ASSERT_FALSE(Build("ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID").HasError());
    const std::string runTime = Text(1);
    // The braces are the ODBC outer join escape, which the driver turns into its own syntax; it
    // has to enclose the whole join, so both ends are checked.
    EXPECT_EQ(runTime.rfind("{ oj ", 0), 0u) << runTime;
    EXPECT_EQ(runTime.substr(runTime.size() - 2), " }");
    EXPECT_NE(runTime.find("LEFT OUTER JOIN"), std::string::npos);
    EXPECT_EQ(Text(0), "\r\n\tORDERS O\r\n\tLEFT OUTER JOIN CUSTOMERS C\r\n\tON \r\n\t\tO.ID = C.ID\r\n\t");
    KvlSqlFormat edit(static_cast<SqlTextFormat>(1));
    CString text;
    DulSqlError error;
    From().GetSqlText(edit, text, error);
    // GetSqlText puts the keyword in front, while the run-time text starts with the tables, which
    // is why the statements run here write FROM themselves.
    EXPECT_EQ(Str(text).rfind("FROM ", 0), 0u);
    EXPECT_FALSE(From().AllInnerJoins());
    ASSERT_FALSE(Build("ORDERS O CROSS JOIN CUSTOMERS C").HasError());
    // A cross join counts as inner, since it can be written as a comma list.
    EXPECT_TRUE(From().AllInnerJoins());

    // An alias with a blank is quoted alike in the JOIN syntax and the list.
    ASSERT_FALSE(Build("ORDERS \"my o\" LEFT OUTER JOIN CUSTOMERS C ON \"my o\".ID = C.ID").HasError());
    EXPECT_EQ(Text(2), "ORDERS \"my o\" LEFT OUTER JOIN CUSTOMERS C ON  \"my o\".ID=C.ID  ");
    // Order "two" has no customer with its ID and still appears, so the quoted alias has reached a
    // working outer join.
    EXPECT_EQ(RefsRows("SELECT \"my o\".NAME FROM " + Text(1) + " ORDER BY 1"), "one;two;");
}

TEST_F(FromClauseTest, AliasesAreMadeFromNamesAndKeptUnique)
{
    CString out;
    // Takes the name CUSTOMER, so that the same name among the cases below has to move on to
    // CUSTOMER_1.
    AddTable("CUSTOMERS", "CUSTOMER", out);
    struct {
        const char *table, *member, *alias;
    } cases[] = {
        {"123 TAB", "", "T123_TAB"},
        {"", "", "T1"},
        {"CUSTOMER", "", "CUSTOMER_1"},
        {"ORDERS", "M1", "ORDE_M1"},
        {"ORDERS", "1", "ORDE_M1"},
        {".;x y", "", "X_Y"},
        {"SELECT", "", "SELECT_1"},
        // One-letter keywords of the lexer: the next free name after them.
        {"L", "", "L_1"},
        {"D", "", "D_1"},
        {"T", "", "T_1"},
        {"\xC3\x86" "BLEGR\xC3\x98" "DSKAGE", "", "T\xC3\x86" "BLEGR\xC3\x98"},
        {"ABCDEFGH\xC3\x98X", "", "TABCDEFGH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        CString alias;
        // MakeAlias proposes a name without taking it: ORDE_M1 comes out twice. A leading digit
        // gets a T and a blank becomes an underscore, so "123 TAB" gives T123_TAB. The last two
        // cases count bytes: T, two for the first letter, five plain and two more make ten, while
        // after TABCDEFGH a two-byte letter would make eleven and is dropped whole.
        From().MakeAlias(c.table, c.member, alias, 1);
        EXPECT_EQ(Str(alias), c.alias);
    }
    // Without a wish the table's own name is used; CUSTOMERS is still free, as only CUSTOMER is
    // taken.
    AddTable("CUSTOMERS", "", out);
    EXPECT_EQ(Str(out), "CUSTOMERS");
    AddTable("CUSTOMERS", "CUSTOMER", out);
    EXPECT_EQ(Str(out), "CUSTOMER_1");
    AddTable("CUSTOMERS", "CUSTOMER", out);
    EXPECT_EQ(Str(out), "CUSTOMER_2");
    // A proposed alias is put in upper case with the blank replaced, unlike one parsed from a
    // quoted text, which keeps its blank.
    AddTable("CUSTOMERS", "my alias", out);
    EXPECT_EQ(Str(out), "MY_ALIAS");
    From().RegenerateAliases();
    // Names are given in table order against those in use at that moment. The first table finds
    // CUSTOMERS held by the second and gets _1; the second finds its own name in use and gets _2,
    // which frees CUSTOMERS for the third; the last two get _3 and _4.
    EXPECT_EQ(Aliases(), "CUSTOMERS_1;CUSTOMERS_2;CUSTOMERS;CUSTOMERS_3;CUSTOMERS_4;");
    const DulTableAlias* found = nullptr;
    // The result is the number of tables that match, here all five, and found is set to the first
    // of them.
    EXPECT_EQ(From().FindTableAlias(Null(), Null(), DulString("CUSTOMERS"), Null(), "", found), 5);
    EXPECT_EQ(found, From().GetTableAt(0));
}

TEST_F(FromClauseTest, TablesMoveWithTheirJoinListsAndComeBackFromThePendingDeletes)
{
    ASSERT_FALSE(Build("ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID INNER JOIN ORDERS_COPY X ON X.ID = O.ID")
                     .HasError());
    EXPECT_EQ(Lists(), "0/0 2/1 1/1 ");
    // The target is a position before the move: 3 means behind the last of three tables. The
    // result is the index afterwards, 2, as taking the table out shifts the others down.
    EXPECT_EQ(From().MoveTable(0, 3), 2);
    EXPECT_EQ(Aliases(), "C;X;O;");
    EXPECT_EQ(Lists(), "0/0 1/1 2/1 "); // the second table's list moved, type 0 stayed first
    EXPECT_EQ(From().MoveTable(1, 1), 1);
    // Moving a table in front of its next neighbour leaves it where it is, just as moving it onto
    // itself does.
    EXPECT_EQ(From().MoveTable(1, 2), 1);

    // The table goes to the pending deletes instead of being freed, but its join list is dropped
    // at once.
    From().RemoveTableAt(1);
    EXPECT_EQ(Aliases(), "C;O;");
    EXPECT_EQ(From().GetNumberOfPendingDeletes(), 1);
    // The first argument counts in the pending deletes, the second is the position in the table
    // list.
    From().Undelete(0, 1);
    EXPECT_EQ(Aliases(), "C;X;O;");
    EXPECT_EQ(Lists(), "0/0 2/1 "); // the caller gives the position its list again
    From().InsertJoinType(1, 1);
    EXPECT_EQ(Lists(), "0/0 1/0 2/1 ");
    From().RemoveTableAt(0);
    // C was the first table, so the list of its successor goes and type 0 stays in front. The join
    // to C remains as long as C is only pending.
    EXPECT_EQ(Lists(), "0/0 2/1 ");
    From().ExpungeTables();
    EXPECT_EQ(From().GetNumberOfPendingDeletes(), 0);
    EXPECT_EQ(Lists(), "0/0 2/0 "); // the join to C went with it
    m_select->SetSelectDistinctRows();
    From().RemoveTableAt(0);
    From().RemoveTableAt(0);
    // Taking out the last table also switches DISTINCT off.
    EXPECT_FALSE(m_select->IsDistinctSelect());
    From().InsertJoinType(2, -1);
    From().InsertJoinType(2, -1);
    // The first list of an empty clause becomes type 0 whatever type was asked for; the second
    // keeps its 2.
    EXPECT_EQ(Lists(), "0/0 2/0 ");
}

// An alias that would be a keyword becomes the next free name, which the
// texts write as they show it and SQLite reads.
TEST_F(FromClauseTest, ProposedAliasesAreNeverKeywords)
{
    CString out;
    AddTable("ORDERS", "L", out);
    EXPECT_EQ(Str(out), "L_1");
    AddTable("CUSTOMERS", "T", out);
    EXPECT_EQ(Str(out), "T_1");
    AddTable("ORDERS_COPY", "L", out);
    // L is a keyword and L_1 belongs to the first table, so the count goes on to 2.
    EXPECT_EQ(Str(out), "L_2");
    EXPECT_EQ(Aliases(), "L_1;T_1;L_2;");
    EXPECT_EQ(Text(2), "ORDERS L_1,  CUSTOMERS T_1,  ORDERS_COPY L_2");
    EXPECT_EQ(RefsRows("SELECT L_1.NAME FROM " + Text(1) + " WHERE L_1.ID = T_1.ID AND L_2.ID = L_1.ID"),
              RefsRows("SELECT O.NAME FROM ORDERS O, CUSTOMERS C, ORDERS_COPY P WHERE O.ID = C.ID AND P.ID = O.ID"));
}

TEST_F(FromClauseTest, AddingARemovedTableUnderItsAliasBringsItBack)
{
    CString out;
    AddTable("ORDERS", "O", out);
    AddTable("CUSTOMERS", "C", out);
    const DulTableAlias* before = From().GetTableAt(1);
    From().RemoveTableAt(1);
    AddTable("CUSTOMERS", "C", out);
    // The very same object returns from the pending deletes, so pointers taken before the removal
    // still lead to the table.
    EXPECT_EQ(From().GetTableAt(1), before);
    EXPECT_EQ(From().GetNumberOfPendingDeletes(), 0);
}

TEST_F(FromClauseTest, MatchingAliasesToANewParseReordersAndDropsTables)
{
    ASSERT_FALSE(Build("ORDERS O, CUSTOMERS C, ORDERS_COPY X").HasError());
    const DulTableAlias* o = From().GetTableAt(0);
    From().SetText("CUSTOMERS C, ORDERS O, CUSTOMERS D");
    CObArray created;
    // Tables are matched by alias: O and C are kept and reordered, X is dropped. D names the same
    // table as C but has a new alias, so it is the one entry in created.
    ASSERT_FALSE(From().MatchAliasesToParse(created)->HasError());
    EXPECT_EQ(Aliases(), "C;O;D;");
    EXPECT_EQ(From().GetTableAt(1), o);
    ASSERT_EQ(created.GetSize(), 1);
    // What created holds belongs to the caller, and the array does not free it.
    delete created[0];
}

TEST_F(FromClauseTest, ACopyOwnsItsAliasesAndComparesByTables)
{
    ASSERT_FALSE(Build("ORDERS O, CUSTOMERS C").HasError());
    DulFromClause copy(From());
    EXPECT_TRUE(copy == From());
    // Each alias points back to its clause, so copying must set that pointer to the copy;
    // otherwise its aliases would lead to the source.
    EXPECT_EQ((*copy.GetTableAt(0))->FromClause(), &copy);
    EXPECT_EQ((*From().GetTableAt(0))->FromClause(), &From());
    copy.RemoveTableAt(1);
    EXPECT_FALSE(copy == From());
    copy = From();
    // Assignment to itself must not give up the tables before they are copied.
    copy = copy;
    EXPECT_TRUE(copy == From());
    EXPECT_EQ(Aliases(), "O;C;");
}

TEST_F(FromClauseTest, TheArchiveEndsInAZeroAndDamageLeavesTheClauseAsItWas)
{
    ASSERT_FALSE(Build("ORDERS O, CUSTOMERS C").HasError());
    // The removed table is still pending when the clause is stored, and the archive carries it
    // along.
    From().RemoveTableAt(1);
    std::vector<BYTE> bytes = StoreObject(From());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 4, bytes.end()), std::vector<BYTE>(4, 0));

    KvlSubQuery other(m_statement.get(), nullptr);
    ASSERT_TRUE(LoadObject(other.FromClause(), bytes));
    // An archive holds no pointers to the statement or sub-query, so a loaded clause is bound to
    // them before it is validated.
    other.FromClause().Initialize(m_statement.get(), &other, 1);
    ASSERT_EQ(other.FromClause().GetNumberOfTables(), 1);
    EXPECT_EQ(Str((*other.FromClause().GetTableAt(0))->Alias()), "O");
    ASSERT_EQ(other.FromClause().GetNumberOfPendingDeletes(), 1);
    other.FromClause().Validate(); // no parse: the text is made again
    CString text;
    other.FromClause().GetText(text);
    EXPECT_EQ(Str(text), "ORDERS O");

    // The last cut takes a single byte of the closing zero, so even that loss has to be noticed.
    // The clause already holds a good load, and a refused one must not replace any part of it.
    for (size_t cut : {size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(LoadObject(other.FromClause(), std::vector<BYTE>(bytes.begin(), bytes.begin() + cut)));
        EXPECT_EQ(other.FromClause().GetNumberOfTables(), 1);
        EXPECT_EQ(other.FromClause().GetNumberOfPendingDeletes(), 1);
    }
}

// The auxiliary list owns what it holds, so an alias body stored there cannot
// also be shared by its own columns (read inside it): the columns' reference
// to it is refused, and freeing the clause frees nothing twice.
TEST_F(FromClauseTest, AnAuxiliaryListNeverSharesTheBodyItOwns)
{
    ASSERT_FALSE(Build("ORDERS O").HasError());
    DulColumnReference column;
    DulSqlError error;
    ASSERT_TRUE((*From().GetTableAt(0))->FindColumn(DulString("AMT"), column, error, 0));
    // The parts have to come in the order in which the clause reads them. The first two counts are
    // zero, so the one body lands in the auxiliary list.
    std::vector<BYTE> bytes = Store([&](CArchive& ar) {
        ar << WORD(0xFFFF) << WORD(0xFFFE);
        ar.WriteCount(0);
        ar.WriteCount(0);
        ar.WriteCount(1);
        ar.WriteObject(From().GetTableAt(0)->Body()); // its table links AMT, whose alias it is
        ar << DWORD(0);
    });
    {
        // The block destroys the loaded clause before the checks below, so a reference released
        // once too often would show in the counts.
        KvlSubQuery other(m_statement.get(), nullptr);
        LoadObject(other.FromClause(), bytes);
    }
    EXPECT_EQ(column->TableAlias().Body(), From().GetTableAt(0)->Body());
    EXPECT_EQ(column.CoreCount(), 2) << "this handle and the table's link";
}

TEST_F(FromClauseTest, BadTextsAndMissingTablesLeaveTheTablesAsTheyWere)
{
    ASSERT_FALSE(Build("ORDERS O, CUSTOMERS C").HasError());
    // A second statement, a comment and a string literal are each refused by SetText itself,
    // before a table is looked up.
    for (const char* text : {"ORDERS O; DROP TABLE ORDERS", "ORDERS O -- x", "ORDERS 'O'"}) {
        SCOPED_TRACE(text);
        From().SetText(text);
        EXPECT_TRUE(From().GetSqlError()->HasError());
        EXPECT_EQ(Aliases(), "O;C;");
    }
    // This text parses, so the failure comes in Validate, after A has been added. Taking A out
    // again must not leave it among the pending deletes.
    From().SetText("ORDERS A, MISSING B");
    EXPECT_TRUE(From().Validate()->HasError());
    EXPECT_EQ(Aliases(), "O;C;") << "the table added before the failure goes again";
    EXPECT_EQ(From().GetNumberOfPendingDeletes(), 0);
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM ORDERS"), "2;");
    DulSqlError error;
    DulFromClause empty;
    CString text;
    empty.GetRunTimeText(text, error);
    // Without a table there is nothing to select from, so asking for the run-time text is an error
    // rather than an empty text.
    EXPECT_EQ(error.Message(), 22092u);
}

} // namespace
