// The catalog controls over the SQLite reference source: every kind fills
// with names and descriptions, columns with their type and size fields; an
// identical refresh keeps the list, a null name turned empty reads again;
// rows whose fields are all null leave the combo box; names are found by
// name and system name, quoted as the catalog gives them.
#include "BuilderTestSupport.h"

#include <DulCatalogInfoComboBox.h>
#include <DulCatalogInfoListBox.h>
#include <DulCatalogInfoListCtrl.h>
#include <KvlAllColumnsListBox.h>
#include <KvlAllColumnsListCtrl.h>
#include <DulPredicate.h>
#include <DulResultColumn.h>
#include <DulSelectComboBox.h>

#include <QHeaderView>
#include <DulDataSource.h>

#include <string>
#include <vector>

namespace {

// Fills the catalog combo box, list box and list control from the SQLite reference source, and the
// all-columns and select controls from a parsed statement as well. A test initializes a control
// with a source or statement and a kind, refreshes it where the catalog is read, and reads the
// rows back as strings through small helpers. The database is shared, so lists of all tables are
// searched for expected names, not compared with a fixed list. Tables a test needs for itself come
// from OwnTables, which has to live as long as the controls read them.
class CatalogControls : public BuilderTest {
protected:
    // Uses EXPECT because googletest's fatal assertions need a function returning void; the
    // pointer starts as null, so a failed lookup does not hand out an uninitialized one.
    DulDataSource* Source()
    {
        DulDataSource* source = nullptr;
        EXPECT_EQ(m_manager->DataSource(kRefsDsn, source), Success);
        return source;
    }
};

std::vector<std::string> Entries(const QComboBox& box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box.count(); ++i)
        texts.push_back(box.itemText(i).toStdString());
    return texts;
}

// Tables of the test's own in the shared reference database, dropped again
// when the test ends.
class OwnTables {
public:
    // Only the table name is quoted here; the column list goes into the statement as given, so
    // callers quote odd column names themselves.
    void Create(const std::string& name, const char* columns = "(X INTEGER)")
    {
        std::string quoted = name;
        // Doubles each inner quote. The search resumes two places on, past the pair just made; one
        // place on it would find the same quote again and never end. In Quote"d the quote is at 5,
        // and the search goes on at 7.
        for (size_t at = quoted.find('"'); at != std::string::npos; at = quoted.find('"', at + 2))
            quoted.insert(at, "\"");
        RefsExec("CREATE TABLE \"" + quoted + "\" " + columns);
        // Kept in its quoted form, because the DROP needs the same spelling as the CREATE.
        m_quoted.push_back(quoted);
    }
    // Runs also when a failed ASSERT leaves the test early, so the tables do not stay behind for
    // other tests on the shared database.
    ~OwnTables()
    {
        for (const std::string& quoted : m_quoted)
            RefsExec("DROP TABLE \"" + quoted + "\"");
    }

private:
    std::vector<std::string> m_quoted;
};

std::string Shown(const DulOwnerDrawListBox& list, int index)
{
    CString text;
    list.ItemText(index, text);
    return Str(text);
}

} // namespace

TEST_F(CatalogControls, TheTableComboListsReadsOnceAndFindsNames)
{
    DulCatalogInfoComboBox box;
    box.Initialize(Source(), DulCatalogInfoComboBox::Tables, "NULL", 1, 0);
    ASSERT_EQ(box.RefreshCatalogInfo(Null(), Null(), Null(), Null(), Null(), DulCatalogInfoComboBox::Tables,
                                     TableTypeAll),
              Success);
    // Kept as the reference for the last check, after an entry has been overwritten.
    const std::vector<std::string> entries = Entries(box);
    box.resize(160, 26);
    box.show();
    box.showPopup();
    Picture(box.view()->window(), "open-catalog-combo");
    box.hidePopup();
    // An entry is the name, a tab and the description; without a description the name stands on
    // both sides. The names cover a blank, an inner quote and a reserved word.
    for (const char* wanted : {"ORDERS\tORDERS", "Mixed Case\tMixed Case", "Q\"T\tQ\"T", "SELECT\tSELECT"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), wanted), entries.end()) << wanted;
    // -1 starts the search at the first row, and the last argument 1 makes case count.
    const int orders = box.FindItem("ORDERS", -1, 1);
    ASSERT_GE(orders, 0);
    EXPECT_EQ(box.FindItem("orders", -1, 1), -1) << "case counts when asked";
    EXPECT_EQ(box.FindItem("orders", -1, 0), orders);
    EXPECT_EQ(box.FindItem("ORDERS", orders, 1), -1) << "searching starts after the row given";

    // The same request keeps the list as it is; a null name turned empty reads again.
    box.setItemText(0, "kept");
    // The overwritten first entry is a marker: it survives if the refresh is skipped and
    // disappears if the catalog is read again.
    EXPECT_EQ(box.RefreshCatalogInfo(Null(), Null(), Null(), Null(), Null(), DulCatalogInfoComboBox::Tables,
                                     TableTypeAll),
              Success);
    EXPECT_EQ(box.itemText(0), "kept");
    EXPECT_EQ(box.RefreshCatalogInfo(Null(), Null(), Null(), Null(), DulString(""), DulCatalogInfoComboBox::Tables,
                                     TableTypeAll),
              Success);
    // Equality with the whole first reading shows that the marker is gone and also that the new
    // rows replaced the old ones instead of being added to them.
    EXPECT_EQ(Entries(box), entries);
}

TEST_F(CatalogControls, RowsWithOnlyNullFieldsLeaveTheComboBox)
{
    // SQLite has no owners: every row's owner is null.
    DulCatalogInfoComboBox box;
    box.Initialize(Source(), DulCatalogInfoComboBox::Owners, "NULL", 1, 0);
    EXPECT_EQ(box.RefreshCatalogInfo(Null(), Null(), Null(), Null(), Null(), DulCatalogInfoComboBox::Owners,
                                     TableTypeAll),
              Success);
    EXPECT_EQ(box.count(), 0);
    DulCatalogInfoComboBox named;
    // The null text and the argument after it both differ from the first box. Null owners now show
    // as an entry, and the many rows that share it shrink to one.
    named.Initialize(Source(), DulCatalogInfoComboBox::Owners, "(none)", 0, 0);
    named.RefreshCatalogInfo(Null(), Null(), Null(), Null(), Null(), DulCatalogInfoComboBox::Owners, TableTypeAll);
    EXPECT_EQ(Entries(named), std::vector<std::string>{"(none)"}) << "listed once";
}

TEST_F(CatalogControls, TheColumnListBoxShowsNamesDescriptionsTypesAndSizes)
{
    DulCatalogInfoListBox list;
    list.Initialize(Source(), DulCatalogRowText::Columns, "NULL", 1);
    // The third argument names the table and the fifth is the column pattern, where % matches
    // every column of ORDERS.
    ASSERT_EQ(list.RefreshCatalogInfo(Null(), Null(), DulString("ORDERS"), Null(), DulString("%"), DulCatalogRowText::Columns,
                                      TableTypeAll),
              Success);
    // Fatal, because the checks below index rows directly. They rely on the table's own column
    // order: ID, AMT, NAME.
    ASSERT_EQ(list.count(), 3);
    // Without remarks a column is described by its name; the sizes are the driver's.
    EXPECT_EQ(Shown(list, 1), "AMT\tAMT\tDECIMAL(7,2)\t7\t10");
    EXPECT_EQ(Shown(list, 2), "NAME\tNAME\tVARCHAR(20)\t20\t10") << "a character column's length";
    const CString name("NAME");
    EXPECT_EQ(list.FindItem(&name, -1), 2);
    // The search begins after the given row, and NAME stands only in row 2.
    EXPECT_EQ(list.FindItem(&name, 2), -1);
    CString text;
    // Gives the bare name, without the tab-separated fields that the shown text carries.
    list.GetNameAt(0, text);
    EXPECT_EQ(Str(text), "ID");

    // A source without join flags lists every column as joinable.
    DulCatalogInfoListBox joins;
    joins.Initialize(Source(), DulCatalogRowText::JoinColumns, "NULL", 0);
    joins.RefreshCatalogInfo(Null(), Null(), DulString("ORDERS"), Null(), DulString("%"),
                             DulCatalogRowText::JoinColumns, TableTypeAll);
    EXPECT_EQ(joins.count(), 3);

    DulCatalogInfoListBox tables;
    tables.Initialize(Source(), DulCatalogRowText::Tables, "NULL", 1);
    // The pattern may match more tables than ORDERS in the shared database, so only a minimum
    // count and the first row are checked.
    tables.RefreshCatalogInfo(Null(), Null(), DulString("ORDERS%"), Null(), Null(), DulCatalogRowText::Tables,
                              TableTypeAll);
    ASSERT_GE(tables.count(), 1);
    EXPECT_EQ(Shown(tables, 0), "ORDERS\tORDERS") << "a table list shows its name first";
    // A table has no column type of its own; the list answers SqlChar for its row.
    EXPECT_EQ(tables.ResultType(0), SqlChar);
    tables.item(0)->setText("kept");
    tables.RefreshCatalogInfo(Null(), Null(), DulString("ORDERS%"), Null(), Null(), DulCatalogRowText::Tables,
                              TableTypeAll);
    EXPECT_EQ(tables.item(0)->text(), "kept") << "the same request reads nothing";
}

namespace {

// Reads the rows in their current order, so the result shows the sorting as well as the content.
std::vector<std::string> Names(const DulCatalogInfoListCtrl& list)
{
    std::vector<std::string> names;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        CString name;
        list.GetNameAt(row, name);
        names.push_back(Str(name));
    }
    return names;
}

} // namespace

TEST_F(CatalogControls, TheCatalogListControlListsItemsThatSortByTheirFields)
{
    QWidget page;
    // The page is the Qt parent and deletes the control, so the plain new needs no delete.
    auto* tables = new DulCatalogInfoListCtrl(&page);
    tables->Initialize(Source(), DulCatalogRowText::Tables, "NULL", 0);
    EXPECT_EQ(tables->GetDragType(), KvlQueryListCtrl::ToOtherLists);
    EXPECT_TRUE(tables->acceptDrops());
    ASSERT_EQ(tables->RefreshCatalogInfo(Null(), Null(), DulString("ORDERS%"), Null(), Null(),
                                         DulCatalogRowText::Tables, TableTypeAll),
              Success);
    const std::vector<std::string> names = Names(*tables);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "ORDERS");
    const CString orders("ORDERS");
    EXPECT_EQ(tables->FindItem(&orders, -1), 0);

    auto* columns = new DulCatalogInfoListCtrl(&page);
    columns->Initialize(Source(), DulCatalogRowText::Columns, "NULL", 1);
    const char* headings[] = {"Description", "Name", "Type", "Precision", "Scale"};
    for (int field = 0; field < 5; ++field) {
        columns->AddColumnIndex(field);
        columns->InsertColumn(field, headings[field], 80);
    }
    // The last argument 1 of Initialize swaps the first two indexes: 0 to 4 were added, and 1, 0,
    // 2, 3, 4 come back.
    EXPECT_EQ(columns->Model()->ColumnIndexes(), (std::vector<int>{1, 0, 2, 3, 4})) << "descriptions first";
    ASSERT_EQ(columns->RefreshCatalogInfo(Null(), Null(), DulString("ORDERS"), Null(), DulString("%"),
                                          DulCatalogRowText::Columns, TableTypeAll),
              Success);
    EXPECT_EQ(Names(*columns), (std::vector<std::string>{"ID", "AMT", "NAME"}));
    CString description;
    // Rows are addressed by their current position, so this has to come before the sorting: row 1
    // is AMT now and ID after the first click.
    columns->GetDescriptionAt(1, description);
    EXPECT_EQ(Str(description), "AMT") << "a column without remarks is described by its name";
    // Precisions 9, 7 and 20 sort as numbers; type names as texts.
    columns->SetSort(6);
    // Emitting the signal takes the place of a mouse click. Section 3 is the precision, so
    // ascending gives 7, 9, 20; compared as texts, 20 would come first and NAME would lead.
    emit columns->header()->sectionClicked(3);
    EXPECT_EQ(Names(*columns), (std::vector<std::string>{"AMT", "ID", "NAME"}));
    columns->resize(420, 140);
    page.resize(440, 160);
    page.show();
    Picture(columns, "sorted-query-list");
    // A second click on the same section turns the order round: 20, 9, 7.
    emit columns->header()->sectionClicked(3);
    EXPECT_EQ(Names(*columns), (std::vector<std::string>{"NAME", "ID", "AMT"}));
    // The last click left the rows descending, so the order is set back before another section is
    // clicked; the rows expected next ascend by type name.
    columns->SetCurrentOrder(KvlQueryListCtrl::Ascending);
    emit columns->header()->sectionClicked(2);
    EXPECT_EQ(Names(*columns), (std::vector<std::string>{"AMT", "ID", "NAME"})) << "DECIMAL, INTEGER, VARCHAR";
    // Setting a data source empties the list, even when it is the same source again; a refresh is
    // needed to fill it.
    columns->SetDataSource(Source());
    EXPECT_EQ(columns->GetItemCount(), 0);
}

namespace {

// Joins the first two fields in the order the item holds them, so a list with descriptions first
// gives [ID]|ID where another gives ID|[ID].
std::vector<std::string> Rows(const KvlQueryListCtrl& list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        KvlListItem* item = list.GetListItem(row);
        rows.push_back(std::string(item->GetField(0L)) + "|" + std::string(item->GetField(1L)));
    }
    return rows;
}

} // namespace

TEST_F(CatalogControls, TheAllColumnsListShowsATablesOrTheQuerysColumns)
{
    // Declared before the controls and so destroyed after them: the table is dropped only when
    // nothing shows it any more.
    OwnTables own;
    own.Create("LEADS", "(\" lead\" INTEGER, \"a\"\"b\" INTEGER, ID INTEGER)");
    // The alias T1 given here is what GetAliasedColumn puts before the catalog columns below,
    // although those are read from the catalog and not from the statement.
    ASSERT_FALSE(m_statement->SetText("SELECT T1.ID, T1.ID * 2, T1.\"a\"\"b\" FROM LEADS T1")->HasError());
    ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    QWidget page;
    auto* list = new KvlAllColumnsListCtrl(&page);
    list->Initialize(m_statement.get(), Source(), DulCatalogRowText::Columns, "NULL", 0, 0);
    list->AddColumnIndex(0);
    list->AddColumnIndex(1);
    ASSERT_EQ(list->RefreshCatalogInfo(Null(), Null(), DulString("LEADS"), Null(), DulString("%"),
                                       DulCatalogRowText::Columns),
              Success);
    ASSERT_EQ(list->GetItemCount(), 3);
    const struct {
        int row;
        const char* aliased;
    } columns[] = {
        {0, "T1.\" lead\""},  // a leading blank is kept in quotes
        {1, "T1.\"a\"\"b\""}, // its own quotes doubled
        {2, "T1.ID"},
    };
    for (const auto& c : columns) {
        CString text;
        list->GetAliasedColumn(c.row, text, 0);
        EXPECT_EQ(Str(text), c.aliased);
    }

    // Switches the same control from the table's columns to the query's. The three old rows are
    // replaced, and GetAliasedColumn answers from the select items from here on.
    list->RefreshSelectInfo(m_statement.get());
    EXPECT_TRUE(list->SelectMode());
    // Names as the select items give them (a generated one for an
    // expression), described texts as descriptions.
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"ID|[ID]", "COLUMN0000|[ID] * 2", "ab|[\"a\"\"b\"]"}));
    CString text;
    list->GetAliasedColumn(1, text, 0);
    EXPECT_EQ(Str(text), "T1.ID * 2") << "the column's own text in select mode";
    auto* described = new KvlAllColumnsListCtrl(&page);
    described->Initialize(m_statement.get(), Source(), DulCatalogRowText::Columns, "NULL", 1, 0);
    described->RefreshSelectInfo(m_statement.get());
    EXPECT_EQ(Rows(*described)[0], "[ID]|ID") << "descriptions first";

    // The list box form: the same texts, between a tab.
    KvlAllColumnsListBox box;
    box.Initialize(m_statement.get(), Source(), DulCatalogRowText::Columns, "NULL", 0);
    box.RefreshSelectInfo(m_statement.get());
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(Shown(box, 1), "COLUMN0000\t[ID] * 2");
    // Going back to the catalog has to end select mode, or the aliased texts would still be those
    // of the select items.
    box.RefreshCatalogInfo(Null(), Null(), DulString("LEADS"), Null(), DulString("%"), DulCatalogRowText::Columns);
    EXPECT_FALSE(box.SelectMode());
    for (const auto& c : columns) {
        CString aliased;
        box.GetAliasedColumn(c.row, aliased, 0);
        EXPECT_EQ(Str(aliased), c.aliased);
    }

    // Two indexes were added by hand. Asking for five appends 2, 3 and 4, asking again adds none,
    // and asking for two cuts from the end.
    list->RedrawColumns(5);
    EXPECT_EQ(list->Model()->ColumnIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
    list->RedrawColumns(5);
    EXPECT_EQ(list->Model()->ColumnIndexes(), (std::vector<int>{0, 1, 2, 3, 4})) << "twice changes nothing";
    list->RedrawColumns(2);
    EXPECT_EQ(list->Model()->ColumnIndexes(), (std::vector<int>{0, 1}));
}

TEST_F(CatalogControls, TheSelectComboShowsEachClausesItems)
{
    ASSERT_FALSE(m_statement
                     ->SetText("SELECT T1.ID, T1.NAME FROM ORDERS T1, CUSTOMERS T2 WHERE T1.ID = T2.ID AND T1.AMT > 5 "
                               "GROUP BY T1.ID, T1.NAME HAVING COUNT(*) > 1 ORDER BY T1.NAME")
                     ->HasError());
    ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    using Entries_ = std::vector<std::string>;
    // All cases read the one statement above; the second member turns descriptions on, which
    // changes T1.ID to T1.[ID]. Conditions lists the WHERE predicates first and the HAVING ones
    // after them. The number 5 comes back quoted, and the cast value 6 expects an empty box.
    const struct {
        DulSelectComboBox::DrawClause clause;
        int described;
        Entries_ entries;
    } cases[] = {
        {DulSelectComboBox::ResultColumns, 0, {"T1.ID", "T1.NAME"}},
        {DulSelectComboBox::ResultColumns, 1, {"T1.[ID]", "[NAME]"}},
        {DulSelectComboBox::Tables, 1, {"ORDERS\tT1", "CUSTOMERS\tT2"}}, // no description: the table's name
        {DulSelectComboBox::Where, 0, {"AMT > '5'"}},                     // the join left the WHERE clause
        {DulSelectComboBox::Having, 0, {"COUNT( * ) > 1"}},
        {DulSelectComboBox::SortColumns, 0, {"T1.NAME"}},
        {DulSelectComboBox::SortColumns, 1, {"ASC [NAME]"}},
        {DulSelectComboBox::Conditions, 0, {"AMT > '5'", "COUNT( * ) > 1"}},
        {static_cast<DulSelectComboBox::DrawClause>(6), 0, {}},
    };
    CString beforeText;
    // Taken before any box is filled, since the boxes get the statement itself and could change
    // its text.
    m_statement->GetText(beforeText);
    const std::string before = Str(beforeText);
    for (const auto& c : cases) {
        DulSelectComboBox box;
        box.Initialize(m_statement.get(), c.clause, c.described);
        EXPECT_EQ(Entries(box), c.entries) << c.clause << "/" << c.described;
        // A null item matches no entry, even in a box that has some.
        EXPECT_EQ(box.FindItem(0, nullptr), -1);
    }
    CString afterText;
    m_statement->GetText(afterText);
    EXPECT_EQ(Str(afterText), before) << "the combo boxes leave the statement as it was";

    DulSelectComboBox conditions;
    conditions.Initialize(m_statement.get(), DulSelectComboBox::Conditions, 0);
    // The caller owns the returned item, hence the unique_ptr. The cast has to fit the clause: a
    // predicate for Conditions, a result column for ResultColumns. Row 1 is the HAVING predicate,
    // after the one from WHERE.
    std::unique_ptr<DulPredicate> having(static_cast<DulPredicate*>(conditions.GetClauseItemAt(1)));
    ASSERT_NE(having, nullptr);
    CString text;
    having->GetText(text);
    // The predicate's own text starts with a blank, which the entry in the combo box does not
    // show.
    EXPECT_EQ(Str(text), " COUNT( * ) > 1");
    DulSelectComboBox columns;
    columns.Initialize(m_statement.get(), DulSelectComboBox::ResultColumns, 0);
    std::unique_ptr<DulResultColumn> name(static_cast<DulResultColumn*>(columns.GetClauseItemAt(1)));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(Str(name->SelectItemName()), "NAME");
    // The query has two result columns, so index 2 is just past the end and gives null.
    EXPECT_EQ(columns.GetClauseItemAt(2), nullptr);

    // The statement now has no WHERE clause, so the box stays empty although descriptions are
    // asked for.
    ASSERT_FALSE(m_statement->SetText("SELECT ID FROM ORDERS")->HasError());
    DulSelectComboBox none;
    none.Initialize(m_statement.get(), DulSelectComboBox::Where, 1);
    EXPECT_EQ(none.count(), 0);
}

// Names as the catalog has them, shown as written and found again; a table
// named NULL is a table like any other.
TEST_F(CatalogControls, HostileTableNamesShowAsWritten)
{
    // Covers both kinds of quote, a leading blank, lengths of 128 and 200 characters, a reserved
    // word, markup, mixed case and the very text that Initialize gets for null values.
    const std::vector<std::string> names{"it's",        " lead",         "Quote\"d",
                                         "T" + std::string(127, 'x'),  "U" + std::string(199, 'y'),
                                         "ORDER",       "<b>bold</b>",   "NULL",
                                         "mIxEd"};
    OwnTables own;
    for (const std::string& name : names)
        own.Create(name);
    DulCatalogInfoComboBox box;
    box.Initialize(Source(), DulCatalogInfoComboBox::Tables, "NULL", 1, 0);
    ASSERT_EQ(box.RefreshCatalogInfo(Null(), Null(), Null(), Null(), Null(), DulCatalogInfoComboBox::Tables,
                                     TableTypeAll),
              Success);
    const std::vector<std::string> entries = Entries(box);
    QWidget page;
    auto* list = new DulCatalogInfoListCtrl(&page);
    list->Initialize(Source(), DulCatalogRowText::Tables, "NULL", 0);
    ASSERT_EQ(list->RefreshCatalogInfo(Null(), Null(), Null(), Null(), Null(), DulCatalogRowText::Tables,
                                       TableTypeAll),
              Success);
    const std::vector<std::string> listed = Names(*list);
    for (const std::string& name : names) {
        EXPECT_NE(std::find(entries.begin(), entries.end(), name + "\t" + name), entries.end()) << name;
        EXPECT_GE(box.FindItem(name.c_str(), -1, 1), 0) << name;
        // Searched by value, since the shared database lists other tables too. The ASSERT after it
        // keeps an end iterator out of the row arithmetic below.
        const auto at = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(at, listed.end()) << name;
        // Names walks the rows from 0 upwards, so the position in its result is also the model
        // row.
        const QModelIndex shown = list->Model()->index(static_cast<int>(at - listed.begin()), 0);
        EXPECT_EQ(list->Model()->data(shown).toString().toStdString(), name) << "plain text, as written";
    }
}
