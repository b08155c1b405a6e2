// Select clauses on a SQLite data source: lists parsed and edited by text,
// by reference and by type, identities kept across re-parses, set
// functions, texts that run with the FROM clause, archives and bad input.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"
#include "AssistantTestSupport.h"

#include <DulAbstractSyntaxTree.h>
#include <DulColumnReference.h>
#include <DulFormatInfo.h>
#include <DulResultColumn.h>
#include <DulSelectClause.h>
#include <DulTableAlias.h>
#include <KvlSqlFormat.h>
#include <KvlSubQuery.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Fixture whose tests start with a FROM clause that already holds ORDERS under the alias O, so a
// select list can name O.ID, O.NAME and O.AMT at once. Tests change the clause through Select(),
// read its state with Texts() and compare what it selects with plain SQL through RunTime(). The
// statement and the sub-query behind m_select come from the base fixture.
class SelectClauseTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the next statement reads a data source from
        // m_statement.
        RefsSqliteTest::SetUp();
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString("ORDERS"), Null(),
                                    Null());
        DulSqlError error;
        // A failed assertion here ends the set-up and Google Test skips the test body, so no test
        // runs against a table that was not found.
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        m_select->FromClause().InsertAlias(DulTableAlias("O", reference, nullptr), -1);
    }
    DulSelectClause& Select() { return m_select->SelectClause(); }
    // Writes the list as text#number; for each column in order, as in "O.ID#1;O.NAME#2;". The item
    // number shows whether a column kept its identity, which its text and place alone can't.
    // Aliases are not part of the text.
    std::string Texts()
    {
        std::string out;
        for (int i = 0; i < Select().GetNumberOfColumns(); ++i) {
            CString text;
            Select().ColumnAt(i)->GetText(text);
            out += Str(text) + "#" + std::to_string(Select().ColumnAt(i)->ItemNumber()) + ";";
        }
        return out;
    }
    // Joins the run-time texts of both clauses into one statement SQLite can run. The select text
    // comes without its keyword, so SELECT and FROM are added here.
    std::string RunTime()
    {
        CString select, from;
        DulSqlError error;
        Select().GetRunTimeText(select, error);
        EXPECT_FALSE(error.HasError()) << MessageOf(error);
        m_select->GetFromClause()->GetRunTimeText(from, error);
        return "SELECT " + Str(select) + " FROM " + Str(from);
    }
};

TEST_F(SelectClauseTest, AParsedListKeepsItsColumnsAcrossReParses)
{
    ASSERT_FALSE(Select().SetText("O.ID, O.NAME AS N, COUNT(*)")->HasError()) << MessageOf(*Select().GetSqlError());
    // Numbers count from 1 in list order. The text is the parser's own spelling, hence the blanks
    // in COUNT( * ), and the alias N is read through SelectItemName() instead.
    EXPECT_EQ(Texts(), "O.ID#1;O.NAME#2;COUNT( * )#3;");
    EXPECT_EQ(Str(Select().ColumnAt(1)->SelectItemName()), "N");
    // The address and the description are kept as marks: after the next parses they tell whether
    // the same column and select item are still in use.
    const DulResultColumn* second = Select().ColumnAt(1);
    Select().ColumnAt(1)->SelectItem()->SetDescription("the name");

    // Without its alias the second column still has the text O.NAME, so it is matched and the same
    // object stays in the list.
    ASSERT_FALSE(Select().SetText("O.ID, O.NAME, COUNT(*)")->HasError());
    EXPECT_EQ(Select().ColumnAt(1), second);
    // O.AMT is new and takes the next number, 4, although it stands first. The three known columns
    // move one place down and keep 1, 2 and 3, so a number can't be used as a position.
    ASSERT_FALSE(Select().SetText("O.AMT, O.ID, O.NAME, COUNT(*)")->HasError());
    EXPECT_EQ(Texts(), "O.AMT#4;O.ID#1;O.NAME#2;COUNT( * )#3;");
    EXPECT_EQ(Str(Select().ColumnAt(2)->SelectItemDescription()), "the name");
    EXPECT_EQ(RefsRows(RunTime()), RefsRows("SELECT AMT, ID, NAME, COUNT(*) FROM ORDERS"));

    // A column that no longer stands in the text goes; a changed one at its
    // place takes over its select item.
    ASSERT_FALSE(Select().SetText("O.ID + 1, O.NAME")->HasError());
    // O.ID + 1 matches no earlier text and stands at place 0, where O.AMT was, so it takes over
    // number 4. O.NAME is matched by text and keeps 2, while the items numbered 1 and 3 are gone.
    EXPECT_EQ(Texts(), "O.ID + 1#4;O.NAME#2;");
}

TEST_F(SelectClauseTest, ColumnsAreAddedWithSetFunctionsMovedReplacedAndDeleted)
{
    // Each case wraps, swaps or strips a set function. Count drops the argument for *, another
    // function replaces the one already there, NoFunction leaves the bare argument, and distinct 1
    // puts DISTINCT before it. TextUnchanged still quotes a reserved word, so SELECT can stand as
    // a name.
    struct {
        const char* text;
        DulSelectClause::ColumnFunction function;
        int distinct;
        const char* built;
    } cases[] = {
        {"O.NAME", DulSelectClause::Count, 0, "COUNT( * )"},
        {"SUM(O.ID)", DulSelectClause::Average, 0, "AVG(O.ID)"},
        {"SUM( O.ID )", DulSelectClause::NoFunction, 0, "O.ID"},
        {"COUNT(DISTINCT O.ID)", DulSelectClause::Sum, 1, "SUM(DISTINCT O.ID)"},
        {"O.ID", DulSelectClause::Maximum, 1, "MAX(DISTINCT O.ID)"},
        {"SELECT", DulSelectClause::TextUnchanged, 0, "\"SELECT\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CString out;
        Select().BuildColumnFunctionString(c.text, c.function, c.distinct, out);
        EXPECT_EQ(Str(out), c.built);
    }
    DulSelectClause& s = Select();
    // Position -1 appends, while 0 further down inserts at the front.
    ASSERT_FALSE(s.AddColumn("O.ID", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0)->HasError());
    ASSERT_FALSE(s.AddColumn("O.AMT", DulSelectClause::Sum, 0, nullptr, -1, 0, 0)->HasError());
    // A column added by reference gives its text as NAME without the alias, unlike one added by
    // text such as O.ID.
    DulColumnReference name(CString("O.NAME"), m_select->GetFromClause());
    ASSERT_FALSE(s.AddColumn(&name, DulSelectClause::NoFunction, 0, nullptr, 0, 0, 0)->HasError());
    s.AddColumn(-1, SqlDouble);
    // Numbers follow the order of the calls, not the places: NAME was added third and stands
    // first. The column made from a type alone has an empty text, which leaves just "#4;", and it
    // is deleted before the list is run.
    EXPECT_EQ(Texts(), "NAME#3;O.ID#1;SUM( O.AMT )#2;#4;");
    s.DeleteColumnAt(3, 1);

    // The target counts places before the column is taken out. Moving 0 to 3 means behind the last
    // of three columns, which is index 2 afterwards. For the same reason moving 1 to 2 leaves the
    // column where it is and returns 1.
    EXPECT_EQ(s.MoveColumn(0, 3), 2);
    EXPECT_EQ(Texts(), "O.ID#1;SUM( O.AMT )#2;NAME#3;");
    EXPECT_EQ(s.MoveColumn(2, 2), 2);
    EXPECT_EQ(s.MoveColumn(1, 2), 1);

    // Replacing a column's text must keep its select item, so the body's address is taken before
    // the call and compared after it. The item number equals the handle of that body.
    const SelectItemRep* body = s.ColumnAt(2)->SelectItem().Body();
    ASSERT_FALSE(s.ReplaceColumnAt(2, "O.NAME || 'x'", DulFormatInfo(), 0)->HasError());
    EXPECT_EQ(s.ColumnAt(2)->SelectItem().Body(), body);
    EXPECT_EQ(s.ColumnAt(2)->ItemNumber(), static_cast<int>(body->SelectItemHandle()));

    ASSERT_FALSE(s.SetColumnFunctionAt(0, DulSelectClause::Maximum, 0)->HasError());
    int function = -1, distinct = -1;
    EXPECT_TRUE(s.GetColumnFunctionAt(0, function, distinct));
    EXPECT_EQ(function, DulSelectClause::Maximum);
    ASSERT_FALSE(s.AddColumn("'lit'", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0)->HasError());
    // A literal takes no set function. The call reports 22097 and leaves the column alone, as
    // 'lit' in the query below shows.
    EXPECT_EQ(s.SetColumnFunctionAt(3, DulSelectClause::Sum, 0)->Message(), 22097u);
    EXPECT_EQ(RefsRows(RunTime()), RefsRows("SELECT MAX(ID), SUM(AMT), NAME || 'x', 'lit' FROM ORDERS"));
}

TEST_F(SelectClauseTest, UnknownNamesAndBadTextsLeaveTheListAsItWas)
{
    ASSERT_FALSE(Select().SetText("O.ID, O.NAME")->HasError());
    const std::string before = Texts();
    // A trailing comma, a second statement, an unknown name, an unknown qualifier and both star
    // forms. Each must fail as a whole: the valid O.ID at the start of the first two must not
    // replace the old list.
    for (const char* text : {"O.ID,", "O.ID; DROP TABLE ORDERS", "UNKNOWN", "X.ID", "O.*", "*"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Select().SetText(text)->HasError());
        EXPECT_EQ(Texts(), before);
    }
    EXPECT_EQ(Select().SetText("*")->Message(), 22098u);
    ObjectModelTexts texts;
    EXPECT_EQ(MessageOf(*Select().SetText("O.*")), "O.* is not supported");
    // Added on its own, an unknown name becomes a literal of itself.
    ASSERT_FALSE(Select().AddColumn("UNKNOWN", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0)->HasError());
    // The new literal gets number 3, right after the two columns, so the refused texts above used
    // up no numbers.
    EXPECT_EQ(Texts(), before + "'UNKNOWN'#3;");
    // One of the refused texts held a DROP TABLE; both rows can still be counted, so it was not
    // run.
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM ORDERS"), "2;");
}

TEST_F(SelectClauseTest, TextFormsFollowThePresets)
{
    ASSERT_FALSE(Select().SetText("O.ID, O.AMT * 2 AS \"Double amount\"")->HasError());
    Select().SetDistinctSelectScope(1);
    // The index is the numeric value of SqlTextFormat, so the order here must match that
    // enumeration. The run-time forms quote column names, and the dialog form is the one without
    // the alias.
    const char* expected[] = {
        "SELECT DISTINCT  O.\"ID\", O.\"AMT\" * 2 AS \"Double amount\"", // run time
        "SELECT DISTINCT O.ID,O.AMT * 2 AS \"Double amount\"",             // edit text
        "SELECT DISTINCT O.ID,O.AMT * 2",                                    // dialog list: no aliases
        "SELECT DISTINCT  O.\"ID\", O.\"AMT\" * 2 AS \"Double amount\"", // ROLAP run time
        "SELECT DISTINCT O.ID,O.AMT * 2 AS \"Double amount\"",             // report services
    };
    for (int preset = 0; preset <= 4; ++preset) {
        SCOPED_TRACE(preset);
        CString text;
        DulSqlError error;
        Select().GetSqlText(KvlSqlFormat(static_cast<SqlTextFormat>(preset)), text, error);
        EXPECT_FALSE(error.HasError());
        EXPECT_EQ(Str(text), expected[preset]);
    }
    CString select, from;
    DulSqlError error;
    // This text already begins with SELECT, so unlike in RunTime() no keyword is put before it.
    Select().GetSqlText(KvlSqlFormat(OrvelRuntimeFormat), select, error);
    m_select->GetFromClause()->GetRunTimeText(from, error);
    EXPECT_EQ(RefsRows(Str(select) + " FROM " + Str(from)), RefsRows("SELECT DISTINCT ID, AMT * 2 FROM ORDERS"));
}

// The list indents each item's own line breaks; one inside a literal or a
// quoted name is the value itself.
TEST_F(SelectClauseTest, LineBreaksInsideLiteralsAndQuotedNamesStayAsWritten)
{
    ASSERT_FALSE(Select().SetText("O.ID, 'two\r\nlines' AS \"a\r\nb\"")->HasError())
        << MessageOf(*Select().GetSqlError());
    for (int preset = 0; preset <= 4; ++preset) {
        SCOPED_TRACE(preset);
        CString text;
        DulSqlError error;
        Select().GetSqlText(KvlSqlFormat(static_cast<SqlTextFormat>(preset)), text, error);
        EXPECT_NE(Str(text).find("'two\r\nlines'"), std::string::npos) << Str(text);
        // A tab right after a line feed would mean that the indentation had reached into the
        // literal or the quoted alias and changed its value.
        EXPECT_EQ(Str(text).find("\n\t"), std::string::npos) << Str(text);
    }
    CString formatted;
    Select().GetFormattedText(formatted);
    EXPECT_NE(Str(formatted).find("'two\r\nlines'"), std::string::npos) << Str(formatted);
    // The expected query spells the line break as char(13) and char(10), so the comparison covers
    // the value SQLite receives and not just the text.
    EXPECT_EQ(RefsRows(RunTime()), RefsRows("SELECT ID, 'two' || char(13) || char(10) || 'lines' FROM ORDERS"));
}

TEST_F(SelectClauseTest, ACopySharesTheSelectItemsOfItsColumns)
{
    ASSERT_FALSE(Select().SetText("O.ID, O.NAME AS N")->HasError());
    // The copy has column objects of its own, while their select items compare equal to those of
    // the source. Equality also takes in the distinct scope, which is why changing it on the copy
    // breaks the match until the assignment restores it.
    DulSelectClause copy(Select());
    EXPECT_TRUE(copy == Select());
    EXPECT_NE(copy.ColumnAt(0), Select().ColumnAt(0));
    EXPECT_TRUE(copy.ColumnAt(1)->SelectItem() == Select().ColumnAt(1)->SelectItem());
    copy.SetDistinctSelectScope(1);
    EXPECT_FALSE(copy == Select());
    copy = Select();
    EXPECT_TRUE(copy == Select());
}

TEST_F(SelectClauseTest, ArchivesKeepItemNumbersSelectItemsAndReferences)
{
    ASSERT_FALSE(Select().SetText("O.ID, O.NAME AS N, O.AMT + 1")->HasError());
    Select().ColumnAt(0)->SelectItem()->SetDescription("number");
    std::vector<BYTE> bytes = StoreObject(Select());
    // The clause is loaded into another sub-query, so nothing of the original list can pass for
    // loaded data. Initialize() then ties it to the FROM clause that its references are meant for.
    KvlSubQuery other(m_statement.get(), nullptr);
    DulSelectClause& back = other.SelectClause();
    ASSERT_TRUE(LoadObject(back, bytes));
    back.Initialize(m_select->GetFromClause(), m_select);
    ASSERT_EQ(back.GetNumberOfColumns(), 3);
    CString text;
    back.GetText(text);
    EXPECT_EQ(Str(text), "O.ID, O.NAME, O.AMT + 1");
    EXPECT_EQ(back.ColumnAt(1)->ItemNumber(), 2);
    EXPECT_EQ(Str(back.ColumnAt(1)->Alias()), "N");
    EXPECT_EQ(Str(back.ColumnAt(0)->SelectItemDescription()), "number");
    EXPECT_EQ(back.ColumnAt(2)->GetNumberOfColumnReferences(), 1);
    // Numbering goes on after the highest loaded number: items 1 to 3 are present, so the next is
    // 4.
    EXPECT_EQ(back.NextItemNumber(), 4);

    // Cuts inside the first bytes, in the middle and just before the last byte. A refused load
    // must leave the three columns of the earlier, successful one in place.
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(LoadObject(back, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut)));
        EXPECT_EQ(back.GetNumberOfColumns(), 3);
    }
}

// A table's archived links may name a column of another table only through
// damage. Such a link is read before the column or its alias is whole, so it
// is checked once both are: the archive is refused, the object stays as it
// was, and no cycle of bodies outlives the load.
TEST_F(SelectClauseTest, ALinkToAColumnOfAnotherTableRefusesTheArchive)
{
    DulTableReference customers(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString("CUSTOMERS"), Null(),
                                Null());
    DulSqlError error;
    ASSERT_EQ(customers->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    ASSERT_FALSE(m_select->SetText("SELECT O.ID, O.AMT FROM ORDERS O WHERE O.NAME > 'A'")->HasError());
    ASSERT_FALSE(m_select->Validate()->HasError());
    using Part = std::function<void(KvlSubQuery&, CArchive&)>;
    // The same function stores and loads, since an MFC Serialize method works in the direction of
    // the archive it is given. Each case thus writes and reads exactly the same part.
    const Part select = [](KvlSubQuery& q, CArchive& ar) { q.SelectClause().Serialize(ar); };
    const Part where = [](KvlSubQuery& q, CArchive& ar) { q.WhereClause().Serialize(ar); };
    const Part block = [](KvlSubQuery& q, CArchive& ar) { q.Serialize(ar); };
    // The first column read is still being read when its table's links
    // name it; a later one has its alias still being read.
    const struct {
        const char* stray; // the column CUSTOMERS is made to link
        Part part;
    } cases[] = {{"ID", select}, {"AMT", select}, {"AMT", where}, {"NAME", block}};
    // The target has contents of its own that differ from the archived statement, so a partly
    // applied load would show in its text.
    KvlSubQuery back(m_statement.get(), nullptr);
    back.SetText("SELECT O.NAME FROM ORDERS O WHERE O.AMT > 1");
    const auto text = [&back] {
        CString out;
        back.GetSystemText(out);
        return Str(out);
    };
    const std::string before = text();
    ASSERT_EQ(before, "SELECT O.NAME FROM ORDERS O WHERE O.AMT > 1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stray);
        DulColumnReference column;
        ASSERT_TRUE((*m_select->FromClause().GetTableAt(0))->FindColumn(DulString(c.stray), column, error, 0));
        // The wrong link exists just while the bytes are written. It is taken out again before the
        // load, so the live tables are sound for the next case.
        customers->LinkReference(column.Body());
        std::vector<BYTE> bytes = Store([&](CArchive& ar) { c.part(*m_select, ar); });
        customers->UnlinkReference(column.Body());
        EXPECT_FALSE(LoadBytes(bytes, [&](CArchive& ar) { c.part(back, ar); }));
        EXPECT_EQ(text(), before);
    }
}

} // namespace

namespace {

// The select-all form cleared leaves an empty list; the formats come out as
// copies the caller owns; a list without associative-join columns leaves a
// tree as it was.
TEST_F(SelectClauseTest, SelectAllClearsAndFormatsComeOutAsCopies)
{
    Select().SetSelectAllColumns();
    ASSERT_TRUE(Select().IsSelectAllColumns());
    Select().ClearSelectAllColumns();
    EXPECT_FALSE(Select().IsSelectAllColumns());
    EXPECT_EQ(Select().GetNumberOfColumns(), 0);

    ASSERT_FALSE(Select().SetText("O.ID, O.NAME")->HasError()) << MessageOf(*Select().GetSqlError());
    // This is a copy, so the new heading reaches the column through SetFormatInfo() and not
    // before.
    DulFormatInfo format = Select().ColumnAt(1)->FormatInfo();
    format.SetHeadingText("Customer");
    Select().ColumnAt(1)->SetFormatInfo(format);
    CPtrArray formats;
    ASSERT_EQ(Select().GetFormatList(formats), 2);
    ASSERT_EQ(formats.GetSize(), 2);
    auto* copy = static_cast<DulFormatInfo*>(formats[1]);
    EXPECT_EQ(Str(copy->HeadingText()), "Customer");
    copy->SetHeadingText("changed");
    EXPECT_EQ(Str(Select().ColumnAt(1)->FormatInfo().HeadingText()), "Customer");
    // CPtrArray holds bare pointers and deletes nothing, so the caller has to free each format,
    // cast back to its real type.
    for (int i = 0; i < formats.GetSize(); ++i)
        delete static_cast<DulFormatInfo*>(formats[i]);

    // The tree is built from the clause's own parse and handed over for resolving. With no
    // associative-join column in the list, its text must still equal that of the parse afterwards.
    std::unique_ptr<DulAbstractSyntaxTree> tree(new DulAbstractSyntaxTree(*Select().GetParse(), 0));
    DulSqlError error;
    Select().ResolveAssociativeJoins(tree.get(), error);
    EXPECT_FALSE(error.HasError());
    CString before, after;
    Select().GetParse()->GetString(before, 0, 0);
    tree->GetString(after, 0, 0);
    EXPECT_EQ(Str(after), Str(before));
}

} // namespace
