// The Tables page offscreen on the host stand-in through the suite's own
// driver: the current database, library, file and member lists, the host's
// join types, the cross-join question, an exception join's rows, a column
// the host keeps out of joins, a member the file lacks, and an ERP
// environment that joins on prefixed keys without the profile.
#include "BuilderWindows.h"
#include "CatalogHostFixture.h"
#include "SqlObjectTestSupport.h"

#include "DulCatalogInfoComboBox.h"
#include "KvlDialogAttributes.h"
#include "KvlPropertySheet.h"
#include "KvlTableGrid.h"
#include "KvlTablesPage.h"

#include <DulConnection.h>
#include <DulJoinList.h>
#include <DulSelectStatement.h>
#include <DulSqlEngine.h>
#include <DulTableAlias.h>
#include <DulVariableManager.h>
#include <KvProfile.h>
#include <KvResourceTable.h>
#include <KvlSubQuery.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

extern const KvResourcePart kvDataEngineTexts;

namespace {

KvStringLoader gPrevious = nullptr;

BOOL EngineTexts(UINT id, CString& text)
{
    for (int i = 0; i < kvDataEngineTexts.stringCount; ++i) {
        if (kvDataEngineTexts.strings[i].id == id) {
            text = kvDataEngineTexts.strings[i].text;
            return TRUE;
        }
    }
    return gPrevious(id, text);
}

const char kNotAllJoined[] = "A default join condition could not be created for all of the added tables.   Please be "
                             "sure to create a join condition for each table.";

std::string Sorted(const std::string& rows)
{
    std::vector<std::string> lines;
    std::stringstream in(rows);
    for (std::string line; std::getline(in, line, ';');)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out += line + ";";
    return out;
}

// The page's tests on one stand-in; Suite gives its options.
template <class Suite>
class TablesPageHostTest : public CatalogHostTest<Suite> {
protected:
    using Base = CatalogHostTest<Suite>;
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped())
            return;
        m_previous = InstallObjectModel();
        gPrevious = KvSetStringLoader(EngineTexts);
        m_windows.emplace();
        m_folder = std::make_unique<QTemporaryDir>();
        m_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_folder->path().toUtf8());
        QStandardPaths::setTestModeEnabled(false);
        KvProfile::SetProfileName("Builder");
        static bool made = false;
        if (!made) {
            MakeTables();
            made = true;
        }
        ASSERT_TRUE(DulSucceeded(this->m_manager->SetDefaultDataSource(kCatalogDsn, 0)));
        m_globals = std::make_unique<DulVariableManager>(nullptr);
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), this->m_manager.get());
        m_engine = std::make_unique<DulSqlEngine>(this->m_manager.get());
        BuilderWindows::Boxes().clear();
        BuilderWindows::Answers().clear();
    }
    void TearDown() override
    {
        m_engine.reset();
        m_statement.reset();
        m_globals.reset();
        m_windows.reset();
        qputenv("XDG_CONFIG_HOME", m_config);
        if (m_previous != nullptr)
            KvSetStringLoader(m_previous);
    }
    // Customers of whom only the first has orders, and two tables that share
    // a key only after their two-letter prefixes.
    void MakeTables()
    {
        this->WriteHostFile("TESTER.db", "SELECT 1");
        DulStatement* statement = nullptr;
        ASSERT_TRUE(DulSucceeded(this->m_source->AllocateStatement("", statement)));
        statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        for (const char* sql :
             {"CREATE TABLE TESTER.CUST (CUSTNO INTEGER, NAME VARCHAR(20))",
              "INSERT INTO TESTER.CUST VALUES (1, 'Ann')", "INSERT INTO TESTER.CUST VALUES (2, 'Bo')",
              "INSERT INTO TESTER.CUST VALUES (3, 'Cy')", "CREATE TABLE TESTER.ORD (ORDERNO INTEGER, CUSTNO INTEGER)",
              "INSERT INTO TESTER.ORD VALUES (10, 1)", "CREATE TABLE TESTER.F0101 (ABAN8 INTEGER, ABALPH VARCHAR(20))",
              "CREATE TABLE TESTER.F0301 (AIAN8 INTEGER, AIAC01 VARCHAR(3))"}) {
            EXPECT_EQ(statement->ExecuteDirect(sql, 0), Success) << sql;
            statement->CloseCursor();
        }
        this->m_source->FreeStatement(statement);
    }
    void OnPage(const std::function<void(KvlTablesPage&, KvlPropertySheet&)>& steps)
    {
        KvlTablesPage page(m_attributes, *m_statement, nullptr);
        KvlPropertySheet sheet("Query", nullptr);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&page);
        OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
            steps(page, *shown);
            shown->PressCancel();
        });
        sheet.DoModal();
    }
    static DulCatalogInfoComboBox* Combo(KvlTablesPage& page, int id)
    {
        return dynamic_cast<DulCatalogInfoComboBox*>(page.GetDlgItem(id));
    }
    static void Add(KvlTablesPage& page, const char* owner, const char* table, const char* member = "")
    {
        Combo(page, KvlTablesPage::IDC_OWNER)->setEditText(owner);
        Combo(page, KvlTablesPage::IDC_TABLE)->setEditText(table);
        Combo(page, KvlTablesPage::IDC_MEMBER)->setEditText(member);
        QTest::mouseClick(page.findChild<QPushButton*>(QString::number(KvlTablesPage::IDC_ADD)), Qt::LeftButton);
    }
    static void PickJoinType(KvlTableGrid* grid, int row, int position)
    {
        grid->edit(grid->model()->index(row, 0));
        auto* box = grid->findChild<QComboBox*>("choice");
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(position);
        emit box->activated(position);
    }
    std::vector<std::string> Conditions(int table) const
    {
        std::vector<std::string> conditions;
        const DulJoinList* joins = m_statement->SubQueryAt(0).JoinListAt(table);
        for (int j = 0; joins != nullptr && j < joins->GetNumberOfJoins(); ++j) {
            CString text;
            joins->GetJoinAt(j)->GetPredicateText(text);
            conditions.push_back(Str(text));
        }
        return conditions;
    }
    std::string Rows(DulResultSet* set)
    {
        if (set == nullptr)
            return "<failed>";
        set->LockResultSet();
        std::string rows;
        for (long row = 0; set->RowExists(row, 0) == RowExists; ++row) {
            CString value;
            int isNull = 0;
            set->GetValueAt(0, row, value, isNull, nullptr, -1);
            rows += (isNull ? std::string("NULL") : Str(value)) + ";";
        }
        set->UnlockResultSet();
        return rows;
    }
    std::string StatementRows()
    {
        DulResultSet* set = nullptr;
        m_engine->ExecuteStatement(m_statement.get(), "T", set, 0, -1, 50, 0, 1, DulVariableManager::PromptNothing,
                                   nullptr);
        return Rows(set);
    }
    std::string QueryRows(const char* sql)
    {
        DulResultSet* set = nullptr;
        m_engine->ExecuteStatement(kCatalogDsn, sql, "T", set, 0, -1, 50, 0, 1, 0);
        return Rows(set);
    }

    KvStringLoader m_previous = nullptr;
    std::optional<BuilderWindows> m_windows;
    std::unique_ptr<QTemporaryDir> m_folder;
    QByteArray m_config;
    KvlDialogAttributes m_attributes;
    std::unique_ptr<DulVariableManager> m_globals;
    std::unique_ptr<DulSelectStatement> m_statement;
    std::unique_ptr<DulSqlEngine> m_engine;
};

class TablesPageHost : public TablesPageHostTest<TablesPageHost> {
public:
    static std::vector<std::string> HostArgs() { return {"--catalog-names", "--for-tests"}; }
};

// The own driver: the current database shown, libraries, files and members
// listed from the catalog, the host's four join types, and the question
// before a joined table turns into a cross join.
TEST_F(TablesPageHost, ListsTheHostsNamesAndJoinTypes)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet& sheet) {
        ASSERT_EQ(page.GetSourceKind(), KvlTablesPage::OwnDriverSource);
        auto* database = page.findChild<QLineEdit*>(QString::number(KvlTablesPage::IDC_DATABASE));
        EXPECT_TRUE(database->isVisible());
        EXPECT_FALSE(database->text().isEmpty());
        DulCatalogInfoComboBox* owner = Combo(page, KvlTablesPage::IDC_OWNER);
        owner->showPopup();
        EXPECT_GE(owner->findText("KVDEMO", Qt::MatchStartsWith), 0);
        owner->hidePopup();
        owner->setEditText("KVDEMO");
        DulCatalogInfoComboBox* table = Combo(page, KvlTablesPage::IDC_TABLE);
        table->showPopup();
        EXPECT_GE(table->findText("CUSTOMERS", Qt::MatchStartsWith), 0);
        table->hidePopup();
        table->setEditText("CUSTOMERS");
        DulCatalogInfoComboBox* member = Combo(page, KvlTablesPage::IDC_MEMBER);
        EXPECT_TRUE(member->isEnabled()) << "a table is named";
        member->showPopup();
        EXPECT_GE(member->findText("CUSTOMERS", Qt::MatchStartsWith), 0);
        member->hidePopup();
        member->setEditText("");

        Add(page, "KVDEMO", "CUSTOMERS");
        Add(page, "KVDEMO", "ORDERS");
        EXPECT_TRUE(BuilderWindows::Boxes().empty());
        EXPECT_EQ(Conditions(1), std::vector<std::string>{"CUSTOMERS.CUSTNO = ORDERS.CUSTNO"});
        QStringList names;
        for (const QString& line : page.Grid()->ChoiceLines(0))
            names << line.section('\t', 1);
        EXPECT_EQ(names, (QStringList{"Inner Join", "Left Outer Join", "Exception Join", "Cross Join"}));

        page.Grid()->SelectRow(1);
        page.Grid()->edit(page.Grid()->model()->index(1, 0));
        if (auto* box = page.Grid()->findChild<QComboBox*>("choice"))
            box->showPopup();
        Picture(&sheet, "tables-page-host");
        if (auto* box = page.Grid()->findChild<QComboBox*>("choice"))
            box->hidePopup();

        BuilderWindows::Answers() = {IDNO};
        PickJoinType(page.Grid(), 1, 3);
        ASSERT_EQ(BuilderWindows::Boxes().size(), 1u);
        EXPECT_EQ(BuilderWindows::Boxes()[0].rfind("Changing your join to a Cross Join will remove", 0), 0u);
        EXPECT_EQ(m_statement->SubQueryAt(0).FromClause().GetJoinTypeAt(1), DulJoinList::InnerJoin);
        EXPECT_EQ(page.Grid()->ChoicePosition(1, 0), 0) << "the old picture again";
        EXPECT_EQ(Conditions(1).size(), 1u);
        BuilderWindows::Answers() = {IDYES};
        PickJoinType(page.Grid(), 1, 3);
        EXPECT_EQ(m_statement->SubQueryAt(0).FromClause().GetJoinTypeAt(1), DulJoinList::CrossJoin);
        EXPECT_TRUE(Conditions(1).empty());
        EXPECT_FALSE(page.GetDlgItem(KvlTablesPage::IDC_NEW_JOIN)->isEnabled());
    });
}

TEST_F(TablesPageHost, AnExceptionJoinGivesTheUnmatchedRows)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        Add(page, "TESTER", "CUST");
        Add(page, "TESTER", "ORD");
        ASSERT_EQ(Conditions(1), std::vector<std::string>{"CUST.CUSTNO = ORD.CUSTNO"});
        PickJoinType(page.Grid(), 1, 2);
        EXPECT_EQ(m_statement->SubQueryAt(0).FromClause().GetJoinTypeAt(1), DulJoinList::ExceptionJoin);
    });
    ASSERT_FALSE(m_statement->AddSelectItem("CUST.NAME", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    EXPECT_EQ(Sorted(StatementRows()), "Bo;Cy;");
    EXPECT_EQ(Sorted(StatementRows()),
              Sorted(QueryRows("SELECT C.NAME FROM TESTER.CUST C EXCEPTION JOIN TESTER.ORD O ON C.CUSTNO = O.CUSTNO")));
}

TEST_F(TablesPageHost, AColumnTheHostKeepsOutOfJoinsIsNeverProposed)
{
    WriteHostFile("object_settings.sqlite",
                  "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, long_name, "
                  "row_condition, may_update, visible, may_join, may_distinct);"
                  "INSERT INTO object_settings VALUES ('*PUBLIC', 'TESTER', 'ORD', 'CUSTNO', NULL, NULL, NULL, NULL, "
                  "'N', NULL);");
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        Add(page, "TESTER", "CUST");
        Add(page, "TESTER", "ORD");
    });
    WriteHostFile("object_settings.sqlite", "DELETE FROM object_settings WHERE object = 'ORD'");
    EXPECT_TRUE(Conditions(1).empty());
    EXPECT_EQ(BuilderWindows::Boxes(), std::vector<std::string>{kNotAllJoined});
}

TEST_F(TablesPageHost, AMemberTheFileLacksIsRefused)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        Add(page, "KVDEMO", "CUSTOMERS", "NOPE");
        EXPECT_EQ(page.Grid()->rowCount(), 0);
        Add(page, "KVDEMO", "CUSTOMERS", "CUSTOMERS");
        EXPECT_EQ(page.Grid()->rowCount(), 1);
    });
    ASSERT_EQ(BuilderWindows::Boxes().size(), 1u) << "refused with its message";
    EXPECT_EQ(m_statement->SubQueryAt(0).FromClause().GetNumberOfTables(), 1);
}

// A host that announces an ERP environment and keeps the database name
// from the user: the prefix pass runs even with default joins switched off.
class TablesPageErpHost : public TablesPageHostTest<TablesPageErpHost> {
public:
    static std::vector<std::string> HostArgs()
    {
        return {"--catalog-names", "--erp-environment", "--query-resource", "TESTER:ALLOW_VIEW_DBN=0"};
    }
};

TEST_F(TablesPageErpHost, JoinsOnPrefixedKeysWithoutTheProfile)
{
    const CString previous = KvlTablesPage::ChangeProfile("Global");
    KvProfile::WriteString("Options", "DefaultJoinLevel", "0");
    KvlTablesPage::RestoreProfile(previous);
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        auto* database = page.findChild<QLineEdit*>(QString::number(KvlTablesPage::IDC_DATABASE));
        EXPECT_TRUE(database->text().isEmpty()) << "the administrator keeps the database name";
        Add(page, "TESTER", "F0101");
        Add(page, "TESTER", "F0301");
    });
    EXPECT_EQ(Conditions(1), std::vector<std::string>{"F0101.ABAN8 = F0301.AIAN8"});
    EXPECT_TRUE(BuilderWindows::Boxes().empty());
}

} // namespace
