// The distinct-values dialog offscreen on SQLite sources: the name boxes
// arranged by kind of source and filled from the catalog when they drop
// down, picked names quoted, Browse on a PC source, OK's checks; and the
// quoting and Browse rules themselves.
#include "VariableTestSupport.h"

#include "DulDefaultValuesFromDistinctDialog.h"
#include "DulPromptSqlListVariable.h"
#include "DulVariableManager.h"
#include "EngineOdbcFixture.h"

#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulSqlError.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using Dialog = DulDefaultValuesFromDistinctDialog;

// The tables and the PC data source are made once for the suite, while each test gets its own pair
// of managers. The helpers reach into a running dialog by control id, so a test can act as the
// user would from within the modal callback and then check the variable that the dialog hands back
// after exec.
class DistinctDialogTest : public VariableTest {
protected:
    // Runs once, before the first test. IF NOT EXISTS accepts tables already in the demo database,
    // since nothing here drops them.
    static void SetUpTestSuite()
    {
        EngineTest::Exec("CREATE TABLE IF NOT EXISTS regions (code VARCHAR(4), name VARCHAR(30))");
        // The space makes this a name SQL would not read as one word, so picking it has to produce
        // a quoted name.
        EngineTest::Exec("CREATE TABLE IF NOT EXISTS \"my regions\" (code VARCHAR(4))");
        // A PC data source: an SQLite entry that names a data directory.
        std::filesystem::create_directories(PcFolder());
        // An empty file is enough: the Browse test selects it by path and compares only its folder
        // and name.
        std::ofstream(PcFolder() + "/Cust.dbf") << "";
        EngineTest::AddDataSource(kPcDsn, "Driver=SQLite3\nDatabase=" + EngineTest::Folder() +
                                              "/demo.db\nDataDirectory=" + PcFolder() + "\nExtensions=dbf,csv\n");
    }
    // Takes away only the data source entry; the tables and the folder stay behind.
    static void TearDownTestSuite() { EngineTest::RemoveDataSource(kPcDsn); }
    static std::string PcFolder() { return EngineTest::Folder() + "/Pc Data"; }
    static constexpr char kPcDsn[] = "Engine PC";
    // The order matters. Qt widgets cannot be built before the application object exists, and the
    // variable manager is given a raw pointer to the source manager, which therefore has to be
    // made first.
    void SetUp() override
    {
        VariableTest::SetUp();
        EnsureApplication();
        m_sources = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        m_variables = std::make_unique<DulVariableManager>(m_sources.get());
    }
    // The dialog's widgets carry their control id, written in decimal, as object name. The result
    // is null when no child of type W has that name, and callers use it unchecked, so line edits,
    // labels and buttons must name their class instead of taking the default.
    template <class W = DulCatalogInfoComboBox>
    static W* Find(QDialog* dialog, int id)
    {
        return dialog->findChild<W*>(QString::number(id));
    }
    // Dropping the box down is what fills it from the catalog; the popup is closed at once and the
    // entries are read afterwards.
    static QStringList Dropped(QDialog* dialog, int id)
    {
        auto* box = Find(dialog, id);
        box->showPopup();
        box->hidePopup();
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    static void Pick(QDialog* dialog, int id, const QString& text)
    {
        auto* box = Find(dialog, id);
        const int index = box->findText(text);
        // Stops an index of -1 from being selected. An ASSERT leaves only this helper, so the
        // calling test carries on after the failure.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand to make the dialog react to the pick.
        emit box->activated(index);
    }
    static std::string Text(QDialog* dialog, int id) { return Find(dialog, id)->currentText().toStdString(); }

    // Declared before m_variables so that it is destroyed after it: the variable manager holds a
    // pointer to this object.
    std::unique_ptr<DulDataSourceManager> m_sources;
    std::unique_ptr<DulVariableManager> m_variables;
};

// The variable's text getters write into a CString reference; taking the getter as a member
// pointer lets one helper turn them into values that can be compared.
std::string Get(const DulPromptSqlListVariable& v, void (DulPromptSqlListVariable::*get)(CString&) const)
{
    CString text;
    (v.*get)(text);
    return std::string(text);
}

} // namespace

// A leading $ or underscore passes as it is, while a space, a dot, a leading digit or punctuation
// forces quotes. LIB.TABLE counts as one name with a dot in it, not as owner and table, so the
// pair goes round the whole. A name already properly quoted comes back unchanged, including one
// with doubled quotes inside.
TEST(QuoteSqlIdentifier, QuotesWhatSqlWouldNotReadAsOneNameAndNeverQuotesTwice)
{
    const struct {
        const char *name, *quoted;
    } cases[] = {
        {"", ""},
        {"REGION", "REGION"},
        {"$SALES", "$SALES"},
        {"_tmp", "_tmp"},
        {"Sales Region", "\"Sales Region\""},
        {"LIB.TABLE", "\"LIB.TABLE\""},
        {"1ST", "\"1ST\""},
        {"\"Region\"", "\"Region\""},           // one quoted name already
        {"\"Say \"\"hi\"\"\"", "\"Say \"\"hi\"\"\""},
        {"\"Half", "\"\"\"Half\""},             // a stray quote is doubled inside one pair
        {"A\"B", "\"A\"\"B\""},
        {"X;DROP TABLE T", "\"X;DROP TABLE T\""},
        {"X--", "\"X--\""},
    };
    for (const auto& c : cases) {
        // The function rewrites its argument in place, so each case starts from a fresh string.
        CString name(c.name);
        Dialog::QuoteSqlIdentifier(name);
        EXPECT_EQ(std::string(name), c.quoted) << c.name;
    }
}

// A file in the root keeps "/" as its folder instead of an empty path. The .mdb ending is
// recognised in any mix of case, and then the whole path goes into pcPath because the tables are
// inside the file.
TEST(BrowsedNames, AFileGivesItsFolderAndNameInTheirCaseAndADatabaseFileStaysWhole)
{
    const struct {
        const char *chosen, *pcPath, *table;
    } cases[] = {
        {"/data/Cust.dbf", "/data", "Cust.dbf"},
        {"C:\\DATA\\CUST.DBF", "C:\\DATA", "CUST.DBF"},
        {"/Cust.csv", "/", "Cust.csv"},
        {"/data/Sales.mdb", "/data/Sales.mdb", "KEPT"},
        {"/data/Orders.MdB", "/data/Orders.MdB", "KEPT"},
    };
    for (const auto& c : cases) {
        // The table starts with a marker text, so a database file's case can show that the name
        // was left alone and not cleared.
        CString pcPath, table("KEPT");
        Dialog::BrowsedNames(c.chosen, pcPath, table);
        EXPECT_EQ(std::string(pcPath), c.pcPath) << c.chosen;
        EXPECT_EQ(std::string(table), c.table) << c.chosen;
    }
}

TEST_F(DistinctDialogTest, AnSqliteSourceListsItsTablesAndColumnsAndQuotesAPickedName)
{
    DulMessageBoxes boxes;
    // With neither a variable nor a result column given, the boxes start empty and the dialog has
    // to build a new list.
    Dialog dialog(m_variables.get(), EngineTest::kDemoDsn, nullptr, nullptr, 0, nullptr);
    bool ran = false;
    // Registered before exec, because exec does not return until the dialog closes. The ran flag
    // proves that the checks inside were really reached.
    WhenModal<Dialog>([&](Dialog* d) {
        ran = true;
        // SQLite names no qualifiers and no owners: no rows for them, and no empty labels.
        EXPECT_FALSE(Find(d, Dialog::IDC_QUALIFIER)->isVisible());
        EXPECT_FALSE(Find(d, Dialog::IDC_OWNER)->isVisible());
        for (const QLabel* label : d->findChildren<QLabel*>())
            EXPECT_FALSE(label->isVisible() && label->text().isEmpty()) << label->objectName().toStdString();
        EXPECT_TRUE(Find(d, Dialog::IDC_TABLE)->isVisible());
        EXPECT_FALSE(Find(d, Dialog::IDC_MEMBER)->isVisible());
        EXPECT_FALSE(Find<QLineEdit>(d, Dialog::IDC_PC_PATH)->isVisible());
        EXPECT_EQ(Find<QLineEdit>(d, Dialog::IDC_DATA_SOURCE)->text(), EngineTest::kDemoDsn);
        EXPECT_TRUE(Dropped(d, Dialog::IDC_VALUE).isEmpty()); // no table named yet: nothing asked, no message
        const QStringList tables = Dropped(d, Dialog::IDC_TABLE);
        EXPECT_TRUE(tables.contains("regions") && tables.contains("my regions")) << tables.join(",").toStdString();
        Pick(d, Dialog::IDC_TABLE, "my regions");
        EXPECT_EQ(Text(d, Dialog::IDC_TABLE), "\"my regions\"");
        d->accept(); // no value column
        Find(d, Dialog::IDC_TABLE)->setEditText("");
        // Table and value are both empty now, yet the message is about the table, so the table is
        // checked first. The previous accept had a table and therefore complained about the value
        // column.
        d->accept(); // no table
        EXPECT_TRUE(d->isVisible());
        Find(d, Dialog::IDC_TABLE)->setEditText("reg%");
        // "reg%" matches regions but not "my regions", which does not begin with reg.
        EXPECT_EQ(Dropped(d, Dialog::IDC_TABLE), QStringList{"regions"}); // the box's text is the pattern
        Find(d, Dialog::IDC_TABLE)->setEditText("regions");
        EXPECT_EQ(Dropped(d, Dialog::IDC_VALUE), (QStringList{"code", "name"}));
        Pick(d, Dialog::IDC_VALUE, "code");
        Find(d, Dialog::IDC_DESCRIPTION)->setEditText("name");
        // Entry 3 is the descending sort by description, as the check on SortType below confirms.
        Find<QComboBox>(d, Dialog::IDC_SORT)->setCurrentIndex(3);
        d->accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_TRUE(ran);
    // The exact list also shows that dropping down the value box without a table raised no
    // message.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"You must specify a value column name",
                                                        "You must specify a table name"}));
    // The caller owns the new variable. The reference cast below throws if the dialog made another
    // class.
    std::unique_ptr<DulVariable> made(dialog.GetNewDulVariable());
    auto& list = dynamic_cast<DulPromptSqlListVariable&>(*made);
    EXPECT_EQ(Get(list, &DulPromptSqlListVariable::DataSource), EngineTest::kDemoDsn);
    EXPECT_EQ(Get(list, &DulPromptSqlListVariable::Table), "regions");
    EXPECT_EQ(Get(list, &DulPromptSqlListVariable::ValueColumnName), "code");
    EXPECT_EQ(Get(list, &DulPromptSqlListVariable::DescriptionColumnName), "name");
    DulPromptSqlListVariable::AllowedValuesSortType sort;
    list.SortType(sort);
    EXPECT_EQ(sort, DulDataSource::SortDescriptionDescending);
    EXPECT_EQ(list.GetDataSourceManager(), m_sources.get());
}

TEST_F(DistinctDialogTest, APcSourceAsksForAFolderAndBrowseSplitsTheChosenFile)
{
    const std::string folder = PcFolder();
    auto variable = std::make_unique<DulPromptSqlListVariable>();
    variable->SetTableQualifier("/old");
    variable->SetTable("OLD.DBF");
    variable->SetValueColumnName("CODE");
    Dialog dialog(m_variables.get(), kPcDsn, variable.get(), nullptr, 0, nullptr);
    WhenModal<Dialog>([&](Dialog* d) {
        // For a PC source the table qualifier holds the folder, so the variable's "/old" appears
        // in the path field.
        EXPECT_EQ(Find<QLineEdit>(d, Dialog::IDC_PC_PATH)->text(), "/old");
        EXPECT_TRUE(Find<QPushButton>(d, Dialog::IDC_BROWSE)->isVisible());
        for (int hidden : {Dialog::IDC_QUALIFIER, Dialog::IDC_OWNER, Dialog::IDC_MEMBER})
            EXPECT_FALSE(Find(d, hidden)->isVisible()) << hidden;
        EXPECT_FALSE(Find<QLabel>(d, Dialog::IDC_ROW3_LABEL)->isVisible());
        Find<QLineEdit>(d, Dialog::IDC_PC_PATH)->clear(); // Browse starts in the data directory
        // Has to be registered before the click: the file dialog runs inside the click, and the
        // fields are read straight after it.
        WhenModal<QFileDialog>([&](QFileDialog* files) {
            EXPECT_EQ(files->directory().absolutePath().toStdString(), folder);
            files->selectFile(QString::fromStdString(folder + "/Cust.dbf"));
            // accept is a protected slot of QFileDialog, so it is called through the meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        QTest::mouseClick(Find<QPushButton>(d, Dialog::IDC_BROWSE), Qt::LeftButton);
        EXPECT_EQ(Find<QLineEdit>(d, Dialog::IDC_PC_PATH)->text().toStdString(), folder);
        EXPECT_EQ(Text(d, Dialog::IDC_TABLE), "Cust.dbf");
        d->accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    std::unique_ptr<DulVariable> made(dialog.GetNewDulVariable());
    auto& list = dynamic_cast<DulPromptSqlListVariable&>(*made);
    EXPECT_EQ(Get(list, &DulPromptSqlListVariable::TableQualifier), folder);
    EXPECT_EQ(Get(list, &DulPromptSqlListVariable::Table), "Cust.dbf");
    // Browse replaces the folder and the table only; the value column set beforehand survives.
    EXPECT_EQ(Get(list, &DulPromptSqlListVariable::ValueColumnName), "CODE");
    EXPECT_EQ(Get(*variable, &DulPromptSqlListVariable::Table), "OLD.DBF"); // the caller's stays as it was
}

TEST_F(DistinctDialogTest, AMissingDataSourceEndsWithCancelBeforeAnythingShows)
{
    DulMessageBoxes boxes;
    Dialog dialog(m_variables.get(), "No Such Source", nullptr, nullptr, 0, nullptr);
    // No modal callback is registered, since exec has to return by itself without waiting for a
    // user.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(DistinctDialogTest, ANewListTakesTheTableAndColumnOfTheResultColumn)
{
    // The parser has to be in place before SetText, and the default data source before Validate,
    // which looks up the statement's names.
    InstallStatementParser();
    ASSERT_EQ(m_sources->SetDefaultDataSource(EngineTest::kDemoDsn, 0), Success);
    DulSelectStatement statement(nullptr, nullptr, m_sources.get());
    ASSERT_FALSE(statement.SetText("SELECT r.name FROM regions r")->HasError());
    ASSERT_FALSE(statement.Validate(0)->HasError());
    // The column belongs to the statement, which is declared earlier and so outlives the dialog.
    // The table box must show regions, not the alias r used in the query.
    Dialog dialog(m_variables.get(), EngineTest::kDemoDsn, nullptr, statement.SelectClause(0).ColumnAt(0), 0, nullptr);
    WhenModal<Dialog>([&](Dialog* d) {
        EXPECT_EQ(Text(d, Dialog::IDC_TABLE), "regions");
        EXPECT_EQ(Text(d, Dialog::IDC_VALUE), "name");
        d->accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    std::unique_ptr<DulVariable> made(dialog.GetNewDulVariable());
    auto& list = dynamic_cast<DulPromptSqlListVariable&>(*made);
    EXPECT_EQ(Get(list, &DulPromptSqlListVariable::Table), "regions");
    EXPECT_EQ(Get(list, &DulPromptSqlListVariable::ValueColumnName), "name");
    EXPECT_EQ(list.GetDataSourceManager(), m_sources.get());
}
