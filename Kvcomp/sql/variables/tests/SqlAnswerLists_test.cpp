// SQL answer lists on SQLite through unixODBC: items with descriptions in
// each sort order, null and blank values skipped, a retrieval cancelled in
// its status window; and a list whose table is missing, pointed at another
// one from the prompt or given up.
#include "VariableTestSupport.h"

#include "DulDataSourceReference.h"
#include "DulDefaultValuesFromDistinctDialog.h"
#include "DulPromptSqlListVariable.h"
#include "DulSqlError.h"
#include "DulStatusDialog.h"
#include "DulVariableControl.h"
#include "DulVariableManager.h"
#include "DulVariablePromptDialog.h"
#include "EngineOdbcFixture.h"

#include <DulDataSourceManager.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// The list's items as the prompt controls show them.
class SqlList : public DulPromptSqlListVariable {
public:
    // An empty description column gives a list of bare values. Every list here is named &Color,
    // which is why the messages expected below speak of 'Color'.
    explicit SqlList(const char* table, const char* description = "name")
        : DulPromptSqlListVariable("&Color", SqlVarChar, OneValue, "Pick", 10, 0, 0, 0, 1, 1, 0, 0)
    {
        SetDataSource(EngineTest::kDemoDsn);
        SetTable(table);
        SetValueColumnName("code");
        SetDescriptionColumnName(description);
    }
    using DulPromptSqlListVariable::FillAnswerItems;
    // Each call fills a fresh DulAnswerItems, so a second call shows what the variable delivers at
    // that moment and not a leftover of the first. A failed fill marks the test as failed but
    // still returns the items collected.
    std::vector<std::string> Items()
    {
        DulAnswerItems items;
        EXPECT_EQ(FillAnswerItems(items), DulVariableError::VariableOk);
        std::vector<std::string> shown;
        for (int i = 0; i < items.items.GetSize(); ++i)
            shown.emplace_back(items.items[i]);
        return shown;
    }
};

class SqlAnswerListsTest : public VariableTest {
protected:
    static void SetUpTestSuite()
    {
        // The tables are made once for the suite and the tests only read them; the drop clears
        // what an earlier run may have left.
        EngineTest::Exec("DROP TABLE IF EXISTS al_colors");
        EngineTest::Exec("CREATE TABLE al_colors (code VARCHAR(4), name VARCHAR(20))");
        // Of these seven rows four items remain: the NULL and the blank code are skipped, the
        // second R/Alpha is a duplicate, and 'Y   ' is shown as Y. B has no description and so
        // tests an item without one.
        EngineTest::Exec("INSERT INTO al_colors VALUES ('R', 'Alpha'), ('G', 'Zulu'), ('B', NULL), "
                         "(NULL, 'Nothing'), ('  ', 'Blank'), ('Y   ', 'Mike'), ('R', 'Alpha')");
        EngineTest::Exec("DROP TABLE IF EXISTS al_many");
        EngineTest::Exec("CREATE TABLE al_many (code VARCHAR(4))");
        // The codes V0 to V299 are 300 distinct values, enough rows for a cancel to land well
        // before the end.
        std::string rows = "INSERT INTO al_many VALUES ('V0')";
        for (int i = 1; i < 300; ++i)
            rows += ", ('V" + std::to_string(i) + "')";
        EngineTest::Exec(rows);
    }
    void SetUp() override
    {
        VariableTest::SetUp();
        EnsureApplication();
        m_sources = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        m_variables = std::make_unique<DulVariableManager>(m_sources.get());
    }
    // Adds the list to the manager, which hands it the data-source manager.
    template <class V>
    V* Add(std::unique_ptr<V> variable)
    {
        // The manager takes a plain pointer, so the unique_ptr gives up the object first. The
        // returned pointer is for use only until the manager's variables are deleted.
        V* held = variable.release();
        m_variables->AddVariable(held);
        return held;
    }

    // Declared before the manager, which is built on its address, so that it is destroyed after
    // it.
    std::unique_ptr<DulDataSourceManager> m_sources;
    std::unique_ptr<DulVariableManager> m_variables;
};

} // namespace

TEST_F(SqlAnswerListsTest, ItemsCarryTheirDescriptionsInTheOrderAskedAndSkipNullAndBlankValues)
{
    using S = DulDataSource::AllowedValuesSortType;
    // An item with a description reads description, tab, value. B has none and sorts as the lowest
    // description, so it comes first in ascending and last in descending order, by description as
    // well as by value.
    const struct {
        S sort;
        std::vector<std::string> items;
    } cases[] = {
        {S::SortValueAscending, {"B", "Zulu\tG", "Alpha\tR", "Mike\tY"}},
        {S::SortValueDescending, {"Mike\tY", "Alpha\tR", "Zulu\tG", "B"}},
        {S::SortDescriptionAscending, {"B", "Alpha\tR", "Mike\tY", "Zulu\tG"}},
        {S::SortDescriptionDescending, {"Zulu\tG", "Mike\tY", "Alpha\tR", "B"}},
    };
    for (const auto& c : cases) {
        auto* list = Add(std::make_unique<SqlList>("al_colors"));
        list->SetSortType(c.sort);
        EXPECT_EQ(list->Items(), c.items) << "sort " << c.sort;
        // The next case adds another &Color, so the manager is emptied first; list must not be
        // used after this.
        m_variables->DeleteAllVariables();
    }
    auto* plain = Add(std::make_unique<SqlList>("al_colors", ""));
    EXPECT_EQ(plain->Items(), (std::vector<std::string>{"B", "G", "R", "Y"}));
}

// Clicks Cancel in the status window after the program's events were
// handled `turns` times (the engine handles them once after each row).
void CancelAfter(int turns, bool& cancelled)
{
    // Each call queues one zero-delay timer that queues the next, so a turn passes each time
    // events are handled. With turns = 100 the first callback sees 100 and the 101st is the first
    // that may click. If the window is not up by then, the count runs below zero and the search
    // goes on. The flag is held by reference and must outlive the chain.
    QTimer::singleShot(0, [turns, &cancelled] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "DulStatusDialog" && top->isVisible() && turns <= 0) {
                top->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
                cancelled = true;
                return;
            }
        }
        CancelAfter(turns - 1, cancelled);
    });
}

TEST_F(SqlAnswerListsTest, ACancelledRetrievalStillFillsTheListWithTheRowsReadSoFar)
{
    auto* list = Add(std::make_unique<SqlList>("al_many", ""));
    list->SetSortType(DulDataSource::SortNone);
    bool cancelled = false;
    // The retrieval's status window waits ten seconds before it shows: this
    // clock moves a minute each time it is read.
    DulStatusDialog::Clock clock = DulStatusDialog::SetClock([] {
        // Any two readings lie at least 60 seconds apart, which is past the ten-second wait.
        static long long now = 0;
        return now += 60;
    });
    // Queued before Items(), because the retrieval runs inside that call and the timers fire only
    // while it handles events.
    CancelAfter(100, cancelled);
    const size_t read = list->Items().size();
    // Put back ahead of the ASSERT, which would leave the test on failure and keep the false clock
    // for later tests.
    DulStatusDialog::SetClock(clock);
    ASSERT_TRUE(cancelled);
    // The click comes after about 100 rows at one turn a row. The wide bounds only require that
    // rows read before the cancel are kept and that the retrieval stopped short of 300.
    EXPECT_GE(read, 50u);
    EXPECT_LT(read, 300u);
    EXPECT_EQ(list->Items().size(), 300u) << "a cancelled list is read anew at the next prompt";
}

TEST_F(SqlAnswerListsTest, AMissingTableIsNamedAndTheListCanBePointedAtAnotherFromThePrompt)
{
    DulMessageBoxes boxes;
    auto* list = Add(std::make_unique<SqlList>("al_gone"));
    DulSqlError error;
    DulDataSource* source = nullptr;
    ASSERT_EQ(m_sources->DataSource(EngineTest::kDemoDsn, source), Success);
    // Validating directly returns 0 and hands the message back in error. It shows no box, since
    // the check after InitDialog finds a single text.
    EXPECT_EQ(list->ValidateDataSource(source, error, TableTypeNone), 0);
    CString message;
    error.Message(message);
    const std::string missing = "Variable 'Color' references a non-existent table in data source 'Engine Demo'";
    EXPECT_EQ(std::string(message), missing);

    CObArray variables;
    variables.Add(list);
    // Must be queued before InitDialog, which opens this dialog modally and does not return until
    // it is closed.
    WhenModal<DulDefaultValuesFromDistinctDialog>([](DulDefaultValuesFromDistinctDialog* d) {
        d->findChild<QComboBox*>(QString::number(DulDefaultValuesFromDistinctDialog::IDC_TABLE))
            ->setEditText("al_colors");
        d->accept();
    });
    DulVariablePromptDialog prompt(&variables, 0, 1, 9500, nullptr);
    ASSERT_TRUE(prompt.InitDialog());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{missing});
    auto* combo = qobject_cast<QComboBox*>(
        list->GetDulVariableControl(DulVariableControl::SingleCombo)->VariableControlWindow());
    ASSERT_NE(combo, nullptr);
    // The codes B, G, R and Y of al_colors, so the list was filled from the table typed in the
    // dialog.
    EXPECT_EQ(combo->count(), 4);
    CString table;
    // The new table is stored in the variable itself and not just used for this prompt.
    list->Table(table);
    EXPECT_EQ(std::string(table), "al_colors");
}

TEST_F(SqlAnswerListsTest, DecliningToPointAMissingTableElsewhereEndsThePrompt)
{
    DulMessageBoxes boxes;
    auto* list = Add(std::make_unique<SqlList>("al_gone"));
    CObArray variables;
    variables.Add(list);
    WhenModal<DulDefaultValuesFromDistinctDialog>([](DulDefaultValuesFromDistinctDialog* d) { d->reject(); });
    DulVariablePromptDialog prompt(&variables, 0, 1, 9500, nullptr);
    EXPECT_FALSE(prompt.InitDialog());
    const std::string missing = "Variable 'Color' references a non-existent table in data source 'Engine Demo'";
    // Declining brings the missing-table text a second time, followed by the failure of the
    // control. When another table is chosen, as in the test above, the text comes only once.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{missing, missing,
                                                        "Error initializing prompt controls for the 'Color' variable."}));
}

TEST_F(SqlAnswerListsTest, TheListsDataSourceReferenceIsBoundAndValidatedWithoutAWord)
{
    DulMessageBoxes boxes;
    auto* list = Add(std::make_unique<SqlList>("al_colors"));
    DulDataSourceReference reference;
    list->GetDataSourceReference(reference);
    EXPECT_EQ(std::string(reference->Name()), EngineTest::kDemoDsn);
    EXPECT_NE(reference->DataSource(), nullptr);
    EXPECT_TRUE(reference->IsValid());
    // An unknown source still yields a reference that carries its name. Only IsValid() tells it
    // from a good one, as no message box is raised.
    list->SetDataSource("No Such Source");
    DulDataSourceReference missing;
    list->GetDataSourceReference(missing);
    EXPECT_EQ(std::string(missing->Name()), "No Such Source");
    EXPECT_FALSE(missing->IsValid());
    EXPECT_TRUE(boxes.Texts().empty());
}
