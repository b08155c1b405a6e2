/*
 * Runs the conditions dialog against a small SQLite sales database and compares a statement's rows
 * with those of hand-written SQL. SetUp creates the database once per process and gives each test
 * a new manager, statement and engine. Query fills the statement, OnDialog opens the dialog on it
 * and runs the test's steps, and AddCondition goes through OnDialog to build one condition.
 * StatementRows and QueryRows then run on the same engine and return sorted text that can be
 * compared directly.
 */
#include "ConditionsTestSupport.h"

#include "EngineOdbcFixture.h"

#include "DulOwnerDrawComboBox.h"
#include "DulResultSet.h"

#include <DulTableAlias.h>

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

const char kConditionsDsn[] = "Conditions SQLite";

namespace {

// The data includes awkward values on purpose of the conditions: quotes inside text, leading
// blanks, a comma and NULLs. Each table is created before its rows go in, so the order of the
// script matters.
const char* const kSalesScript[] = {
    "CREATE TABLE CUSTOMERS (CUSTNO INTEGER, NAME VARCHAR(30), REGION VARCHAR(10))",
    "INSERT INTO CUSTOMERS VALUES (1, 'Ann', 'North'), (2, 'O''Brien', 'South'), (3, 'Cy', NULL)",
    "CREATE TABLE ORDERS (ORDERNO INTEGER, CUSTNO INTEGER, STATUS CHAR(3), QTY SMALLINT, "
    "AMOUNT DECIMAL(9,2), ORDERED DATE)",
    "INSERT INTO ORDERS VALUES (10, 1, 'O', 2, 5.5, '2024-01-05'), (11, 1, 'C', 7, 12.25, '2024-02-10'), "
    "(12, 2, '  X', 1, 9, '2024-03-15'), (13, 3, 'a,b', 4, 1, NULL), (14, 2, 'it''s', NULL, 3, '2023-12-31')",
    "CREATE TABLE PRICES (PRICE DOUBLE)",
    "INSERT INTO PRICES VALUES (1), (3), (5.5), (9), (12.25)",
    "CREATE TABLE ORDER_LINES (ORDERNO INTEGER, LINE INTEGER, ITEM VARCHAR(20))",
    "INSERT INTO ORDER_LINES VALUES (10, 1, 'pen'), (10, 2, 'ink'), (12, 1, 'cap')",
};

} // namespace

void ConditionsTest::SetUp()
{
    BuilderTest::SetUp();
    // Static, so the tables are created once and shared by the tests of the process. The old file
    // is removed first, since CREATE TABLE would fail on tables left from an earlier run.
    static bool made = false;
    if (!made) {
        std::filesystem::remove(EngineTest::Folder() + "/conditions.db");
        EngineTest::AddSqliteDataSource(kConditionsDsn, "conditions.db");
        for (const char* sql : kSalesScript)
            RefsExec(sql, kConditionsDsn);
        made = true;
    }
    m_profile = std::make_unique<ProfileFolder>();
    // The statement holds a plain pointer to the manager, so it goes before the manager is
    // replaced. m_select points into the statement and is cleared with it.
    m_statement.reset();
    m_select = nullptr;
    m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
    ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kConditionsDsn, 0)));
    NewStatement();
    m_engine = std::make_unique<DulSqlEngine>(m_manager.get());
    m_attributes = KvlDialogAttributes();
}

// Also renews m_select, which would otherwise still point into the statement just destroyed.
// Pointers a test took from the old statement are invalid after this call.
void ConditionsTest::NewStatement()
{
    m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
    m_select = &m_statement->SubQueryAt(0);
}

// The engine was built on a plain pointer to the manager, so it is released before the base class
// cleans up.
void ConditionsTest::TearDown()
{
    m_engine.reset();
    m_profile.reset();
    BuilderTest::TearDown();
}

void ConditionsTest::Query(std::initializer_list<const char*> tables, std::initializer_list<const char*> columns)
{
    for (const char* table : tables)
        AddTable(table, table);
    for (const char* column : columns) {
        DulSqlError& error = m_statement->AddSelectItem(column, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0);
        ASSERT_FALSE(error.HasError()) << column << ": " << MessageOf(error);
    }
}

// With a column the dialog starts a new condition on it and line is ignored; with nullptr it edits
// the condition at line.
void ConditionsTest::OnDialog(const char* column, int line, const std::function<void(KvlConditionsDialog&)>& steps)
{
    std::unique_ptr<KvlConditionsDialog> dialog =
        column != nullptr ? std::make_unique<KvlConditionsDialog>(m_attributes, *m_statement, CString(column), nullptr)
                          : std::make_unique<KvlConditionsDialog>(m_attributes, *m_statement, line, nullptr);
    OnModal<KvlConditionsDialog>([&](KvlConditionsDialog* shown) {
        steps(*shown);
        // DoModal returns once the dialog is closed, so a dialog that the steps left open, for
        // instance after a refused OK, is cancelled here.
        if (shown->isVisible())
            shown->reject();
    });
    dialog->DoModal();
}

void ConditionsTest::ChooseOperator(KvlConditionBuilder& builder, const char* op)
{
    DulOwnerDrawComboBox& operators = builder.OperatorsCombo();
    for (int i = 0; i < operators.count(); ++i) {
        const QString text = operators.itemText(i);
        // The SQL text is what follows the last tab of an entry. The signal is emitted by hand
        // below because setCurrentIndex does not send activated.
        if (text.section('\t', -1) == QString::fromUtf8(op)) {
            operators.setCurrentIndex(i);
            emit operators.activated(i);
            return;
        }
    }
    ADD_FAILURE() << "no operator " << op;
}

void ConditionsTest::SetValue(KvlConditionBuilder& builder, unsigned which, const char* text)
{
    if (builder.CombosShown())
        builder.ValueCombo(which).setEditText(QString::fromUtf8(text));
    else
        builder.ValueEdit(which).setText(QString::fromUtf8(text));
}

std::string ConditionsTest::Value(KvlConditionBuilder& builder, unsigned which)
{
    return (builder.CombosShown() ? builder.ValueCombo(which).currentText() : builder.ValueEdit(which).text())
        .toStdString();
}

// Returns an empty string when OK closed the dialog, otherwise the last message box, or "<OK
// refused>" if it stayed open without one.
std::string ConditionsTest::AddCondition(const char* column, const char* op, const char* value1, const char* value2)
{
    std::string refused;
    OnDialog(column, -1, [&](KvlConditionsDialog& dialog) {
        KvlConditionBuilder& builder = dialog.Builder();
        ChooseOperator(builder, op);
        SetValue(builder, 0, value1);
        SetValue(builder, 1, value2);
        // Counted just before OK, so that a box from an earlier step is not reported as the reason
        // for the refusal.
        const size_t before = Boxes().size();
        dialog.findChild<QPushButton*>(QString::number(IDOK))->click();
        if (dialog.isVisible())
            refused = Boxes().size() > before ? Boxes().back() : "<OK refused>";
    });
    return refused;
}

std::string ConditionsTest::Where()
{
    CString text;
    DulSqlError error;
    m_statement->GetRunTimeText(text, error, 0, nullptr, nullptr, 0);
    const std::string sql = Str(text);
    const size_t where = sql.find(" WHERE ");
    // Skips the 7 characters of " WHERE ", so "SELECT A FROM T WHERE A = 1" gives "A = 1". Clauses
    // that follow the WHERE are included.
    return where == std::string::npos ? std::string() : sql.substr(where + 7);
}

std::string ConditionsTest::StatementRows()
{
    DulResultSet* set = nullptr;
    const DataEngineReturnStatus status = m_engine->ExecuteStatement(
        m_statement.get(), "T", set, 0, -1, 50, 0, 1, DulVariableManager::PromptNothing, nullptr);
    if (!DulSucceeded(status) || set == nullptr) {
        CString message;
        m_engine->SqlEngineError().Message(message);
        // A failure is returned as text, so the comparison fails and shows the message. QueryRows
        // returns a different text, so two failures do not compare equal.
        return "<failed: " + Str(message) + ">";
    }
    set->LockResultSet();
    const std::string rows = Sorted(RowsOf(*set));
    set->UnlockResultSet();
    return rows;
}

// Runs plain SQL on the data source directly, without the statement classes, which gives an
// independent result to compare with StatementRows.
std::string ConditionsTest::QueryRows(const std::string& sql)
{
    DulResultSet* set = nullptr;
    const DataEngineReturnStatus status =
        m_engine->ExecuteStatement(kConditionsDsn, sql.c_str(), "T", set, 0, -1, 50, 0, 1, 0);
    if (!DulSucceeded(status) || set == nullptr)
        return "<failed>";
    set->LockResultSet();
    const std::string rows = Sorted(RowsOf(*set));
    set->UnlockResultSet();
    return rows;
}
