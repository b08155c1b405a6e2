// ORDER BY clauses on SQLite: keys by column number, name and expression,
// edits that keep text and keys together, the sort levels of a break report,
// hidden ROLAP columns, removed tables and the archive form.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulBreakGroup.h>
#include <DulBreakReport.h>
#include <DulOrderByClause.h>
#include <DulResultColumn.h>
#include <DulSelectClause.h>
#include <DulSortColumn.h>
#include <DulTableAlias.h>
#include <KvlRolapProperty.h>
#include <KvlOrvel30Mgr.h>
#include <KvlSqlFormat.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <memory>
#include <vector>

namespace {

// Key numbers in these tests count from 1 in this list: 1 is O.ID, 2 is O.NAME and 3 is the
// expression. Changing the order changes nearly all expected texts.
const char kList[] = "O.ID, O.NAME, O.AMT * 2";

// Fixture with a clause of its own, tied to the FROM and SELECT clauses of m_select. Tests compare
// its texts and also the rows that SQLite returns for them, so a wrong key number shows up as a
// wrong order.
class OrderByClauseTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        // The table comes first because the list names its columns through the alias O.
        AddTable("ORDERS", "O");
        ASSERT_FALSE(Select().SetText(kList)->HasError()) << MessageOf(*Select().GetSqlError());
        m_clause.Initialize(m_select->GetFromClause(), m_select->GetSelectClause());
    }
    void AddTable(const char* table, const char* alias)
    {
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString(table), Null(),
                                    Null());
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        // The position -1 appends, so a second table added by a test is found at index 1.
        m_select->FromClause().InsertAlias(DulTableAlias(alias, reference, nullptr), -1);
    }
    DulSelectClause& Select() { return m_select->SelectClause(); }
    std::string Text() { return TextOf(m_clause); }
    // Gives the clause with its ORDER BY words, while RunTime gives the keys alone.
    std::string Sql(const KvlSqlFormat& format = KvlSqlFormat(OrvelRuntimeFormat))
    {
        CString text;
        DulSqlError error;
        EXPECT_TRUE(m_clause.GetSqlText(format, text, error)) << MessageOf(error);
        return Str(text);
    }
    std::string RunTime(const DulBreakReport* report = nullptr)
    {
        CString text;
        DulSqlError error;
        EXPECT_TRUE(m_clause.GetRunTimeText(text, error, report)) << MessageOf(error);
        return Str(text);
    }
    // The rows of the list sorted by the clause's run-time text.
    std::string Rows(const DulBreakReport* report = nullptr)
    {
        // Selects kList itself, because the run-time text refers to columns by their number in
        // that list.
        return RefsRows(std::string("SELECT ") + kList + " FROM ORDERS O ORDER BY " + RunTime(report));
    }
    // The reference order: the same columns from the same table, with the keys written by hand
    // instead of by the clause.
    static std::string Sorted(const char* orderBy)
    {
        return RefsRows(std::string("SELECT ID, NAME, AMT * 2 FROM ORDERS ORDER BY ") + orderBy);
    }
    DulOrderByClause m_clause;
};

TEST_F(OrderByClauseTest, KeysAreColumnNumbersNamesOrExpressionsOfTheList)
{
    // A key added by number is kept by name if its column is a plain one, so "2" becomes "O.NAME
    // DESC"; an expression is kept as its number, "3 DESC". The run-time text uses numbers for
    // both and leaves ASC out.
    struct {
        const char* text;
        int descending;
        const char* kept;    // the clause's own text
        const char* runTime;
        const char* rows;    // the same order by hand
    } cases[] = {
        {"2", 1, "O.NAME DESC", "2 DESC", "NAME DESC"},
        {" 1 ", 0, "O.ID ASC", "1", "ID"},
        {"O.NAME", 0, "O.NAME ASC", "2", "NAME"},
        {"O.AMT * 2", 1, "3 DESC", "3 DESC", "AMT * 2 DESC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this the key of the case before would stay, since -1 appends.
        m_clause.ResetAll();
        ASSERT_FALSE(m_clause.AddColumn(CString(c.text), c.descending, -1)->HasError())
            << MessageOf(*m_clause.GetSqlError());
        EXPECT_EQ(Text(), c.kept);
        EXPECT_EQ(RunTime(), c.runTime);
        EXPECT_EQ(Sql(), std::string("ORDER BY ") + c.runTime);
        EXPECT_EQ(Rows(), Sorted(c.rows));
    }
}

TEST_F(OrderByClauseTest, AKeyOutsideTheListIsRefusedAndChangesNothing)
{
    // The key that must survive the refusals. Set as part of a text it keeps its number, "2 DESC",
    // where AddColumn would have turned it into O.NAME.
    ASSERT_FALSE(m_clause.SetText("2 DESC")->HasError());
    // "0" and "2 + O.ID" are expressions, not column numbers; an expression
    // is refused by its key, a number or a name by the clause.
    struct {
        const char* text;
        unsigned source;
    } cases[] = {{"4", 22176}, {"0", 22256}, {"2 + O.ID", 22256}, {"O.AMT", 22176}, {"UNKNOWN", 22256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // AddColumn takes only what the list has: O.AMT is refused although the table has that
        // column, because the list holds just O.AMT * 2. SetText is less strict, as the next test
        // shows.
        const DulSqlError* error = m_clause.AddColumn(CString(c.text), 0, -1);
        EXPECT_EQ(error->Message(), 22177u) << MessageOf(*error);
        EXPECT_EQ(error->ErrorSource(), c.source);
        EXPECT_EQ(MessageOf(*error), "Result column referenced in ORDER BY is not found in SELECT clause");
        EXPECT_EQ(m_clause.GetNumberOfColumns(), 1);
        EXPECT_EQ(Text(), "2 DESC");
    }
    // The error also carries the text of the refused key.
    EXPECT_EQ(Str(m_clause.AddColumn(CString("4"), 0, -1)->GetSqlText()), "4");

    // Parsed keys: a number outside the list is the key's own error.
    for (const char* text : {"5", "0 DESC"}) {
        SCOPED_TRACE(text);
        // Unlike a refused AddColumn, this leaves no keys at all: the "2 DESC" from above is gone
        // after the first text.
        const DulSqlError* error = m_clause.SetText(text);
        EXPECT_EQ(error->Message(), 22177u);
        EXPECT_EQ(error->ErrorSource(), 22256u);
        EXPECT_EQ(m_clause.GetNumberOfColumns(), 0);
    }
    // An empty text is a valid way to have no sort order; it leaves no parse tree.
    EXPECT_FALSE(m_clause.SetText("")->HasError());
    EXPECT_EQ(m_clause.GetParse(), nullptr);
}

// A statement may sort by a column it does not list: validating again keeps
// that key. A key by number stands for its select-list column and goes
// with it.
TEST_F(OrderByClauseTest, AParsedKeyOutsideTheListSurvivesValidation)
{
    ASSERT_FALSE(m_clause.SetText("O.AMT DESC, 3, 1")->HasError()) << MessageOf(*m_clause.GetSqlError());
    ASSERT_EQ(m_clause.GetNumberOfColumns(), 3);
    ASSERT_FALSE(m_clause.Validate()->HasError()) << MessageOf(*m_clause.GetSqlError());
    EXPECT_EQ(Text(), "O.AMT DESC, 3, 1");
    // O.AMT has no number in the list, so it goes out as a quoted column name, while the other two
    // keys stay numbers.
    EXPECT_EQ(RunTime(), "\"AMT\" DESC, 3, 1");
    EXPECT_EQ(Rows(), Sorted("AMT DESC, AMT * 2, ID"));

    // Index 2 is the third column, O.AMT * 2. Validation then drops the key "3" that stood for it,
    // but keeps O.AMT, which never depended on the list.
    Select().DeleteColumnAt(2, 1);
    m_clause.Validate();
    EXPECT_EQ(Text(), "O.AMT DESC, 1");
}

TEST_F(OrderByClauseTest, ANewTextReplacesTheKeysAndABadOneKeepsThem)
{
    ASSERT_FALSE(m_clause.SetText("O.ID")->HasError());
    ASSERT_FALSE(m_clause.SetText("O.NAME DESC, 1")->HasError()) << MessageOf(*m_clause.GetSqlError());
    EXPECT_EQ(Text(), "O.NAME DESC, 1");
    EXPECT_EQ(RunTime(), "2 DESC, 1");
    EXPECT_TRUE(m_clause.GetColumnAt(0)->IsDescending());
    // The trailing comma makes this a syntax error, and the two keys set before stay in place.
    EXPECT_TRUE(m_clause.SetText("O.NAME DESC,")->HasError());
    EXPECT_EQ(Text(), "O.NAME DESC, 1");
    EXPECT_EQ(m_clause.GetNumberOfColumns(), 2);
}

TEST_F(OrderByClauseTest, KeysAreReorderedReplacedAndMadeDescending)
{
    ASSERT_FALSE(m_clause.SetText("O.NAME, 1")->HasError());
    // RemoveColumnAt hands the key over to the caller, and a successful AddColumn takes it back.
    // The release therefore comes after the assertion: if that one returns early, the unique_ptr
    // still frees the key.
    std::unique_ptr<DulSortColumn> moved(m_clause.RemoveColumnAt(1));
    ASSERT_NE(moved, nullptr);
    ASSERT_FALSE(m_clause.AddColumn(moved.get(), 0)->HasError()) << MessageOf(*m_clause.GetSqlError());
    moved.release();
    EXPECT_EQ(RunTime(), "1, 2");
    EXPECT_EQ(Rows(), Sorted("ID, NAME"));

    // The new key is given as an expression but kept as number 3, since it matches the third
    // column.
    ASSERT_FALSE(m_clause.ReplaceColumnAt(1, CString("O.AMT * 2"), 0)->HasError());
    m_clause.SetColumnSortDescendingAt(1);
    EXPECT_EQ(Text(), "1, 3 DESC");
    EXPECT_EQ(Rows(), Sorted("ID, AMT * 2 DESC"));
    m_clause.SetColumnSortDescendingAt(0);
    m_clause.SetColumnSortAscendingAt(1);
    EXPECT_EQ(Rows(), Sorted("ID DESC, AMT * 2"));
    // The result is the position of the key in the clause, 1, not the index of the column in the
    // list, 2.
    EXPECT_EQ(m_clause.FindColumn(Select().GetColumnAt(2)), 1);

    // Positions out of range change nothing; a refused key stays the caller's.
    auto spare = std::make_unique<DulSortColumn>(*Select().GetColumnAt(0), 0, m_select->GetFromClause(),
                                                 m_select->GetSelectClause());
    // The clause has keys 0 and 1 only, so position 2 is one past the end.
    EXPECT_TRUE(m_clause.ReplaceColumnAt(2, spare.get())->HasError());
    EXPECT_EQ(m_clause.RemoveColumnAt(-1), nullptr);
    m_clause.DeleteColumnAt(5);
    m_clause.SetColumnSortDescendingAt(2);
    EXPECT_EQ(m_clause.GetColumnAt(2), nullptr);
    // Setting a direction also rewrites the key's text: "1" has become "O.ID DESC", and the
    // ascending key now has its ASC spelled out.
    EXPECT_EQ(Text(), "O.ID DESC, 3 ASC");
}

TEST_F(OrderByClauseTest, ABreakReportSortsByItsGroupsFirstAndLeavesTheClauseAsItWas)
{
    ASSERT_FALSE(m_clause.SetText("1")->HasError());
    DulBreakReport report;
    // Groups name their column by index from 0, so 1 is O.NAME, which is key 2 in the text.
    report.AddGroup(new DulBreakGroup(1, "by name", kColumnBreak), -1);
    // The sort break makes this level descending; the second group goes without it and sorts
    // ascending.
    report.Group(1) = kSortBreak;
    report.AddGroup(new DulBreakGroup(2, "by amount", kColumnBreak), -1);
    // Two groups were added but three are counted: a new report already holds one, which is why
    // the first added is Group(1).
    ASSERT_EQ(report.GroupCount(), 3);
    const std::string before = Text();

    EXPECT_EQ(RunTime(&report), "2 DESC, 3, 1");
    EXPECT_EQ(Rows(&report), Sorted("NAME DESC, AMT * 2, ID"));
    // The sort levels are there only while the run-time text is made, so the clause is back to one
    // key.
    EXPECT_EQ(m_clause.GetNumberOfColumns(), 1);
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(m_clause.GetSqlError()->HasError());

    // A group on a column the list lacks adds no key.
    report.AddGroup(new DulBreakGroup(7, "gone", kColumnBreak), -1);
    EXPECT_EQ(RunTime(&report), "2 DESC, 3, 1");
    EXPECT_FALSE(m_clause.GetSqlError()->HasError());

    // The levels can also be put in and taken out by hand.
    EXPECT_EQ(m_clause.AddReportSortColumns(&report), 2);
    EXPECT_EQ(Text(), "O.NAME DESC, 3 ASC, 1");
    m_clause.RemoveReportSortColumns(2);
    EXPECT_EQ(Text(), before);
}

TEST_F(OrderByClauseTest, TextFormsAndHiddenRolapColumns)
{
    ASSERT_FALSE(m_clause.SetText("3 DESC, O.NAME")->HasError()) << MessageOf(*m_clause.GetSqlError());
    // The neat string stands before each key, the first included, and the separator is a bare
    // comma. The two texts below separate with a comma and a space.
    EXPECT_EQ(Sql(KvlSqlFormat(OrvelEditTextFormat)), "ORDER BY \r\n\t3 DESC,\r\n\t2");
    CString text;
    m_clause.GetSystemText(text);
    EXPECT_EQ(Str(text), " 3 DESC,  2");
    m_clause.GetFormattedText(text);
    EXPECT_EQ(Str(text), "\r\n\t3 DESC, \r\n\t2");
    m_clause.GetColumnAt(0)->GetDescriptedText(text);
    // Searching backwards from position 0 can match only at the start, so this requires the
    // direction to come before the description.
    EXPECT_EQ(Str(text).rfind("DESC ", 0), 0u) << Str(text);
    EXPECT_NE(Str(text).find("2"), std::string::npos) << Str(text);

    // Column 2 hidden from the cube: its key goes, column 3 counts as 2.
    KvlRolapProperty hidden;
    hidden.SetDisplayInCube(0);
    Select().ColumnAt(1)->SelectItem()->AddProperty(hidden);
    // The numbers have to match the list as ROLAP sees it, without the hidden column; the old
    // number 3 would point past its end.
    EXPECT_EQ(Sql(KvlSqlFormat(RolapRunTimeFormat)), "ORDER BY 2 DESC");
    // The default format ignores the property, so both keys are there with their usual numbers.
    EXPECT_EQ(Sql(), "ORDER BY 3 DESC,2");
}

TEST_F(OrderByClauseTest, RemovingATableDeletesExactlyItsKeys)
{
    AddTable("CUSTOMERS", "C");
    ASSERT_FALSE(Select().SetText("O.ID, C.CITY, O.NAME")->HasError()) << MessageOf(*Select().GetSqlError());
    ASSERT_FALSE(m_clause.SetText("C.CITY, O.NAME DESC, O.ID")->HasError()) << MessageOf(*m_clause.GetSqlError());
    // Index 1 is CUSTOMERS, added after ORDERS. Only C.CITY belongs to it; the two O keys keep
    // their order and direction.
    m_clause.RemoveReferencesToTable(m_select->GetFromClause()->GetTableAt(1));
    EXPECT_EQ(Text(), "O.NAME DESC, O.ID");
}

TEST_F(OrderByClauseTest, TheArchiveRoundTripsAndADamagedOneChangesNothing)
{
    ASSERT_FALSE(m_clause.SetText("3 DESC, O.NAME")->HasError());
    const std::vector<BYTE> bytes = StoreObject(m_clause);
    DulOrderByClause loaded;
    // The clause being loaded gets the same FROM and SELECT clauses first, so that its keys can be
    // matched to columns when it is validated.
    loaded.Initialize(m_select->GetFromClause(), m_select->GetSelectClause());
    ASSERT_TRUE(LoadObject(loaded, bytes));
    EXPECT_EQ(TextOf(loaded), Text());
    EXPECT_FALSE(loaded.Validate()->HasError()) << MessageOf(*loaded.GetSqlError());
    CString text;
    DulSqlError error;
    loaded.GetRunTimeText(text, error, nullptr);
    EXPECT_EQ(Str(text), "3 DESC, 2");

    // A key that is not in the archive, so that a partly applied load would change the text.
    ASSERT_FALSE(m_clause.SetText("1")->HasError());
    // Cuts after the first byte, in the middle and one byte before the end, so that loading fails
    // at different stages; the last one is nearly complete and still must not replace the key.
    for (size_t cut : {size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(LoadObject(m_clause, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut)));
        EXPECT_EQ(Text(), "1");
    }
    // A key whose text is no sort key, and another class in the key array.
    DulSortColumn odd;
    // Written by hand in the current layout: two marker words, the number of keys, then the keys
    // themselves.
    const std::vector<BYTE> oddKey = Store([&](CArchive& ar) {
        ar << static_cast<WORD>(0xFFFF) << static_cast<WORD>(0xFFFE);
        ar.WriteCount(1);
        ar.WriteObject(&odd);
    });
    EXPECT_FALSE(LoadObject(m_clause, oddKey));
    DulResultColumn other(CString("O.ID"), m_select->GetFromClause());
    // The frame is the same and the object is a proper one with a text, so its class is what gets
    // it refused.
    const std::vector<BYTE> foreign = Store([&](CArchive& ar) {
        ar << static_cast<WORD>(0xFFFF) << static_cast<WORD>(0xFFFE);
        ar.WriteCount(1);
        ar.WriteObject(&other);
    });
    EXPECT_FALSE(LoadObject(m_clause, foreign));
    EXPECT_EQ(Text(), "1");
}

// The older product's clause: no marker words; its keys carry no result
// column, which validation makes from their texts.
TEST_F(OrderByClauseTest, AnOlderProductArchiveHasNoMarkerWords)
{
    // A key in this layout is its class, a word, a byte for the direction (1 for the descending
    // key, 0 for the other) and its text.
    std::vector<BYTE> bytes = Store([](CArchive& ar) {
        ar.WriteCount(2);
        ar.WriteClass(RUNTIME_CLASS(DulSortColumn));
        ar << WORD(0) << BYTE(1) << CString("2 DESC");
        ar.WriteClass(RUNTIME_CLASS(DulSortColumn));
        ar << WORD(0) << BYTE(0) << CString("O.ID");
    });
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // Registering the archive is what makes Serialize expect the older layout. It has to come
    // before the call, and the entry is taken out again while the archive still exists.
    KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
    m_clause.Serialize(ar);
    KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    EXPECT_EQ(Text(), "2 DESC, O.ID");
    // The texts are there right after loading, but the number for O.ID in the run-time text needs
    // the result columns that validation finds.
    ASSERT_FALSE(m_clause.Validate()->HasError()) << MessageOf(*m_clause.GetSqlError());
    EXPECT_EQ(RunTime(), "2 DESC, 1");
}

} // namespace
