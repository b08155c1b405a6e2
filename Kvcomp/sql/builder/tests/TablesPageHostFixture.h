// The Tables page's tests on a host stand-in through the suite's own driver:
// the object model's and the data engine's texts, a profile folder of the
// test's own, the page in its sheet, and the statement's rows.
#pragma once

#include "BuilderWindows.h"
#include "CatalogHostFixture.h"
#include "SqlObjectTestSupport.h"
#include "TablesPageChecks.h"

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

// Set by SetUp, which runs before a page asks for a text. EngineTexts calls it without a null
// check.
inline KvStringLoader gEngineTextsBefore = nullptr;

// Looks the id up in the data engine's table first and hands an id it lacks to the loader that was
// installed before, so both sets of texts can be read at the same time. On a shared id the
// engine's text wins.
inline BOOL EngineTexts(UINT id, CString& text)
{
    for (int i = 0; i < kvDataEngineTexts.stringCount; ++i) {
        if (kvDataEngineTexts.strings[i].id == id) {
            text = kvDataEngineTexts.strings[i].text;
            return TRUE;
        }
    }
    return gEngineTextsBefore(id, text);
}

// Compared as a whole string, so the three blanks between the two sentences count.
inline const char kNotAllJoined[] = "A default join condition could not be created for all of the added tables.   Please be "
                             "sure to create a join condition for each table.";

// The page's tests on one stand-in; Suite gives its options.
template <class Suite>
class TablesPageHostTest : public CatalogHostTest<Suite> {
protected:
    using Base = CatalogHostTest<Suite>;
    // Each step relies on the ones before it: the loaders are in place before a dialog can ask for
    // a text, and the data source is set before the statement and the engine are built on the
    // manager.
    void SetUp() override
    {
        Base::SetUp();
        // The base may skip the test, and then the members below stay empty. TearDown still runs,
        // which is why it checks m_previous before restoring it.
        if (this->IsSkipped())
            return;
        m_previous = InstallObjectModel();
        // Installed after the object model's loader, so that gEngineTextsBefore picks up that one
        // and EngineTexts can fall back to it.
        gEngineTextsBefore = KvSetStringLoader(EngineTexts);
        m_windows.emplace();
        m_folder = std::make_unique<QTemporaryDir>();
        // The old value is kept before it is overwritten, for TearDown to put back.
        m_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_folder->path().toUtf8());
        // In test mode QStandardPaths uses a fixed folder of its own and ignores XDG_CONFIG_HOME,
        // so the temporary folder would have no effect.
        QStandardPaths::setTestModeEnabled(false);
        KvProfile::SetProfileName("Builder");
        // A static in a class template exists once per Suite, so the tables are made by the first
        // test of a suite and found by the later ones.
        static bool made = false;
        if (!made) {
            MakeTables();
            made = true;
        }
        ASSERT_TRUE(DulSucceeded(this->m_manager->SetDefaultDataSource(kCatalogDsn, 0)));
        m_globals = std::make_unique<DulVariableManager>(nullptr);
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), this->m_manager.get());
        m_engine = std::make_unique<DulSqlEngine>(this->m_manager.get());
        // Both lists are static and outlive a test. Boxes or answers left by an earlier test would
        // otherwise count in this one.
        BuilderWindows::Boxes().clear();
        BuilderWindows::Answers().clear();
    }
    void TearDown() override
    {
        // Users go before what they use: the statement holds a pointer to m_globals, so it is
        // released first.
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
        ASSERT_TRUE(DulSucceeded(this->m_source->AllocateStatement("", statement))) << this->Message();
        statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        // Customer 1 has order 10, while 2 and 3 have none, so an exception join from CUST to ORD
        // leaves Bo and Cy. ABAN8 and AIAN8 differ as whole names, but without AB and AI both read
        // AN8.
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
    // Shows the page in a modal sheet, runs the steps while it is open and closes it with Cancel.
    // What the steps changed in m_statement can be read after the call; the page and the sheet are
    // gone by then.
    void OnPage(const std::function<void(KvlTablesPage&, KvlPropertySheet&)>& steps)
    {
        KvlTablesPage page(m_attributes, *m_statement, nullptr);
        KvlPropertySheet sheet("Query", nullptr);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&page);
        // Registered before DoModal, which does not return until the sheet is closed.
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
    // Fills all three fields each time, so a member typed for an earlier table does not stay
    // behind when the argument is left out. The Add button is found by its object name, which is
    // the control id in decimal.
    static void Add(KvlTablesPage& page, const char* owner, const char* table, const char* member = "")
    {
        Combo(page, KvlTablesPage::IDC_OWNER)->setEditText(owner);
        Combo(page, KvlTablesPage::IDC_TABLE)->setEditText(table);
        Combo(page, KvlTablesPage::IDC_MEMBER)->setEditText(member);
        QTest::mouseClick(page.findChild<QPushButton*>(QString::number(KvlTablesPage::IDC_ADD)), Qt::LeftButton);
    }
    static void PickJoinType(KvlTableGrid* grid, int row, int position)
    {
        // An editor closed earlier may still wait for its deferred deletion. It is destroyed now,
        // so that findChild cannot return the old box instead of the one edit opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid->edit(grid->model()->index(row, 0));
        auto* box = grid->findChild<QComboBox*>("choice");
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(position);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so it is emitted by hand.
        emit box->activated(position);
    }
    std::vector<std::string> Conditions(int table) const { return JoinConditions(*m_statement, table); }
    // Gives the first column only, each value followed by a semicolon and a null written as NULL,
    // such as "Bo;Cy;". An empty result gives an empty string, and a missing set gives "<failed>",
    // so the two can be told apart.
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
    // Declared in the order of use, so that destruction without TearDown's resets also takes the
    // engine first, then the statement, then the variables it points to.
    std::unique_ptr<DulVariableManager> m_globals;
    std::unique_ptr<DulSelectStatement> m_statement;
    std::unique_ptr<DulSqlEngine> m_engine;
};

