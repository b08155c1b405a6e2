// The Value Substitution Assistant on SQLite through unixODBC: the value
// page, then Get Values on the values page (character and numeric values,
// nulls skipped, nothing overwritten, no value listed twice, a cancel and
// an Undo taking a run back), the rows' simple CASE refused cell by cell
// when it would not be one CASE, and the CASE column's rows against a
// hand-written query.
#include "BuilderTestSupport.h"

#include "DulSubstitution.h"
#include "KvlCaseGrid.h"
#include "KvlDialogAttributes.h"
#include "KvlIfThenElsePage.h"
#include "KvlPropertySheet.h"
#include "KvlSubstitutePage.h"
#include "KvlValuePage.h"

#include <DulMessageHandler.h>
#include <DulSelectClause.h>
#include <DulStatusDialog.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr int kValue = KvlCaseGrid::kIfValueColumn;
constexpr int kSubstitute = KvlCaseGrid::kThenValueColumn;

// Runs the step on every turn of the event loop until it says it is done.
void EveryTurn(std::function<bool()> step)
{
    QTimer::singleShot(0, [step] {
        if (!step())
            EveryTurn(step);
    });
}

class SubstitutePage : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        static bool made = false;
        if (!made) {
            RefsExec("CREATE TABLE SUBST_ORDERS (ID INTEGER, STATUS VARCHAR(10), QTY INTEGER)");
            RefsExec("INSERT INTO SUBST_ORDERS VALUES (1, 'O', 10), (2, 'C', NULL), (3, 'O', 20), (4, NULL, 10), "
                     "(5, 'it''s', 5), (6, '  X', 20), (7, 'a,b', 5), (8, 'O  ', 1)");
            made = true;
        }
        AddTable("SUBST_ORDERS", "S");
        m_attributes.ExpressionTitle("Status");
        m_attributes.ShowColumnPropNamesPage(0);
    }

    // Runs the assistant's wizard: the value typed on the value page, Next,
    // then the steps on the values page; the steps end the sheet.
    int OnValues(DulSubstitution& assistant, const char* value,
                 const std::function<void(KvlSubstitutePage&, KvlPropertySheet&)>& steps)
    {
        OnModal<KvlPropertySheet>([&, value](KvlPropertySheet* sheet) {
            if (value != nullptr) {
                auto* valuePage = dynamic_cast<KvlValuePage*>(sheet->GetActivePage());
                ASSERT_NE(valuePage, nullptr);
                valuePage->findChild<QPlainTextEdit*>()->setPlainText(value);
            }
            Press(*sheet, ID_WIZNEXT);
            // The wizard's buttons follow the page once the sheet has run its events.
            QCoreApplication::processEvents();
            auto* page = dynamic_cast<KvlSubstitutePage*>(sheet->GetActivePage());
            ASSERT_NE(page, nullptr);
            steps(*page, *sheet);
        });
        return assistant.Edit(m_attributes, *m_statement, nullptr, 7);
    }

    static void Press(KvlPropertySheet& sheet, int id)
    {
        QTest::mouseClick(sheet.GetDlgItem<QPushButton>(id), Qt::LeftButton);
    }

    static void GetValues(KvlSubstitutePage& page)
    {
        QTest::mouseClick(page.findChild<QPushButton*>(QString::number(KvlSubstitutePage::IDC_GET_VALUES)),
                          Qt::LeftButton);
    }

    // The WHEN rows as "value=substitute;", the Otherwise cell last.
    static std::string Rows(KvlCaseGrid* grid)
    {
        std::string rows;
        for (int row = 1; row < grid->LastRow(); ++row)
            rows += std::string(grid->GetCellText(row, kValue)) + "=" + std::string(grid->GetCellText(row, kSubstitute)) +
                    ";";
        return rows + "else=" + std::string(grid->GetCellText(grid->LastRow(), kSubstitute));
    }

    static std::string Text(DulSubstitution& assistant)
    {
        CString text;
        assistant.GetText(text);
        return std::string(text);
    }

    KvlDialogAttributes m_attributes;
};

// A fresh grid takes the character values in the result's order, quoted,
// nulls skipped and trailing blanks dropped; the substitutes the user types
// make the CASE column of the hand-written query.
TEST_F(SubstitutePage, CharacterValuesFillAFreshGridAndTheCaseRunsAsWritten)
{
    DulSubstitution assistant(CString{});
    const int result = OnValues(assistant, "S.STATUS", [](KvlSubstitutePage& page, KvlPropertySheet& sheet) {
        KvlCaseGrid* grid = page.Grid();
        EXPECT_EQ(std::string(grid->GetCellText(0, kValue)), "S.STATUS");
        GetValues(page);
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();
        EXPECT_EQ(Rows(grid), "'O'=;'C'=;'it''s'=;'  X'=;'a,b'=;else=");
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), kSubstitute);
        EXPECT_EQ(grid->UndoNames().back().toStdString(), KvlSubstitutePage::kGetValuesStep);
        Picture(&sheet, "substitute_page_get_values");
        const char* substitutes[] = {"'Open'", "'Closed'", "'Its'", "'Ex'", "'AB'"};
        for (int row = 1; row <= 5; ++row)
            grid->SetCellText(row, kSubstitute, substitutes[row - 1]);
        grid->SetCellText(grid->LastRow(), kSubstitute, "'Other'");
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(Boxes().empty());
    const std::string text = Text(assistant);
    EXPECT_EQ(text, "CASE S.STATUS WHEN 'O' THEN 'Open' WHEN 'C' THEN 'Closed' WHEN 'it''s' THEN 'Its' WHEN '  X' THEN "
                    "'Ex' WHEN 'a,b' THEN 'AB' ELSE 'Other' END");
    ASSERT_FALSE(m_statement->AddSelectItem(text.c_str(), DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    CString sql;
    DulSqlError error;
    m_statement->GetRunTimeText(sql, error, 0, nullptr, nullptr, 0);
    ASSERT_FALSE(error.HasError());
    EXPECT_EQ(RefsRows(std::string(sql) + " ORDER BY 1"),
              RefsRows("SELECT CASE STATUS WHEN 'O' THEN 'Open' WHEN 'C' THEN 'Closed' WHEN 'it''s' THEN 'Its' "
                       "WHEN '  X' THEN 'Ex' WHEN 'a,b' THEN 'AB' ELSE 'Other' END FROM SUBST_ORDERS ORDER BY 1"));
}

// Numbers come as they are (nulls skipped); a second run adds nothing, and
// rows the user has (a blank first row, a row with only a substitute) keep
// what they hold, the new values going above Otherwise.
TEST_F(SubstitutePage, NumericValuesAndARepeatedRunOverwriteNothing)
{
    DulSubstitution assistant(CString{});
    OnValues(assistant, "S.QTY", [](KvlSubstitutePage& page, KvlPropertySheet& sheet) {
        KvlCaseGrid* grid = page.Grid();
        page.OnCommand(KvlIfThenElsePage::kInsertRow, 0);
        grid->SetCellText(2, kSubstitute, "'kept'");
        page.OnCommand(KvlIfThenElsePage::kInsertRow, 0);
        grid->SetCellText(3, kValue, "5");
        grid->SetCellText(3, kSubstitute, "'five'");
        GetValues(page);
        EXPECT_EQ(Rows(grid), "10=;='kept';5='five';20=;1=;else=");
        GetValues(page);
        EXPECT_EQ(Rows(grid), "10=;='kept';5='five';20=;1=;else=");
        sheet.PressCancel();
    });
    // The value page stored its value; Cancel left the pairs as they were.
    EXPECT_TRUE(assistant.IsWhenThenEmpty());
}

// An Undo, and a cancel in the status dialog once values arrive, each leave
// the grid as it was before the run.
TEST_F(SubstitutePage, UndoAndCancelTakeARunBack)
{
    DulSubstitution assistant(CString("CASE S.STATUS WHEN 'O' THEN 'Open' END"));
    OnValues(assistant, nullptr, [](KvlSubstitutePage& page, KvlPropertySheet& sheet) {
        KvlCaseGrid* grid = page.Grid();
        const std::string before = Rows(grid);
        EXPECT_EQ(before, "'O'='Open';else=");
        GetValues(page);
        EXPECT_EQ(Rows(grid), "'O'='Open';'C'=;'it''s'=;'  X'=;'a,b'=;else=");
        page.OnCommand(KvlIfThenElsePage::kUndo, 0);
        EXPECT_EQ(Rows(grid), before);
        bool cancelled = false;
        EveryTurn([&cancelled] {
            const auto& dialogs = DulMessageHandler::StatusDialogs();
            if (dialogs.empty() || dialogs.back()->StatusText().Find("Adding (") < 0)
                return false;
            dialogs.back()->Cancel();
            cancelled = true;
            return true;
        });
        GetValues(page);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(Rows(grid), before);
        EXPECT_TRUE(Boxes().empty());
        sheet.PressCancel();
    });
    EXPECT_EQ(Text(assistant), "CASE S.STATUS WHEN 'O' THEN 'Open' END");
}

struct CaseRefusal {
    const char* name;
    std::vector<std::pair<const char*, const char*>> rows;
    const char* otherwise;
    int row;
    int column;
};

// Rows that would not make one simple CASE, or that the model refuses,
// keep the page with the current cell on the cell at fault.
TEST_F(SubstitutePage, RowsThatAreNotOneCaseKeepThePageOnTheCellAtFault)
{
    const CaseRefusal cases[] = {
        {"a value without its substitute", {{"'O'", "1"}, {"'C'", ""}}, "", 2, kSubstitute},
        {"a value that adds a pair", {{"'O' THEN 1 WHEN 'C'", "2"}}, "", 1, kValue},
        {"a substitute that ends the CASE", {{"'O'", "1 END + 1"}}, "", 1, kSubstitute},
        {"an ELSE that holds another ELSE", {{"'O'", "1"}}, "2 ELSE 3", 2, kSubstitute},
        {"a value that does not compare with the column", {{"'O'", "1"}, {"S.NOPE", "2"}}, "", 2, kValue},
    };
    for (const CaseRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes().clear();
        DulSubstitution assistant(CString("CASE S.STATUS WHEN 'X' THEN 'kept' END"));
        OnValues(assistant, nullptr, [&](KvlSubstitutePage& page, KvlPropertySheet& sheet) {
            KvlCaseGrid* grid = page.Grid();
            for (size_t r = 1; r < c.rows.size(); ++r)
                page.OnCommand(KvlIfThenElsePage::kInsertRow, 0);
            for (size_t r = 0; r < c.rows.size(); ++r) {
                grid->SetCellText(static_cast<int>(r) + 1, kValue, c.rows[r].first);
                grid->SetCellText(static_cast<int>(r) + 1, kSubstitute, c.rows[r].second);
            }
            grid->SetCellText(grid->LastRow(), kSubstitute, c.otherwise);
            grid->SetCurrentCell(grid->LastRow(), kSubstitute);
            Press(sheet, ID_WIZFINISH);
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(grid->currentRow(), c.row);
            EXPECT_EQ(grid->currentColumn(), c.column);
            sheet.PressCancel();
        });
        EXPECT_EQ(Text(assistant), "CASE S.STATUS WHEN 'X' THEN 'kept' END");
    }
}

} // namespace
