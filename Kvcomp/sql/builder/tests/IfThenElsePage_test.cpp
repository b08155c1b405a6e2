// The If-then-else Assistant's sheet on SQLite through unixODBC: rows typed
// into the grid, incomplete rows and a failing value keeping the page with
// the current cell on the cell at fault, a decimal comma, the apply
// callback, and the CASE column's rows against a hand-written query.
#include "BuilderTestSupport.h"

#include "DulIfThenElse.h"
#include "KvlCaseGrid.h"
#include "KvlDialogAttributes.h"
#include "KvlIfThenElsePage.h"
#include "KvlPropertySheet.h"
#include "KvlQueryListCtrl.h"
#include "TestLocale.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr int kPageCondition = KvlCaseGrid::kIfValueColumn;
constexpr int kPageValue = KvlCaseGrid::kThenValueColumn;

const char kIncompleteRowText[] = "Each row must be filled in completely or left entirely blank.";
const char kNoFilledRowText[] =
    "The program needs more information. Make sure you completely fill at least one row and try again.";

class IfThenElsePage : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        AddTable("ORDERS", "O");
        m_attributes.ExpressionTitle("Interest");
    }

    // Runs the assistant's sheet with the steps on its page; the steps end
    // the sheet. Returns the sheet's result.
    int OnPage(DulIfThenElse& assistant, const std::function<void(KvlIfThenElsePage&, KvlPropertySheet&)>& steps)
    {
        OnModal<KvlPropertySheet>([&](KvlPropertySheet* sheet) {
            auto* page = dynamic_cast<KvlIfThenElsePage*>(sheet->GetActivePage());
            ASSERT_NE(page, nullptr);
            steps(*page, *sheet);
        });
        return assistant.Edit(m_attributes, *m_statement, nullptr, 7);
    }

    // Types into a cell as the user does: the first key opens its editor.
    static void TypeInto(KvlCaseGrid* grid, int row, int column, const QString& text)
    {
        QApplication::setActiveWindow(grid->window());
        grid->SetCurrentCell(row, column);
        grid->setFocus();
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    static std::string Text(DulIfThenElse& assistant)
    {
        CString text;
        assistant.GetText(text);
        return std::string(text);
    }

    KvlDialogAttributes m_attributes;
};

TEST_F(IfThenElsePage, TypedRowsBecomeTheAssistantsCaseAndItsRowsAreTheHandWrittenOnes)
{
    DulIfThenElse assistant(CString{});
    const int result = OnPage(assistant, [](KvlIfThenElsePage& page, KvlPropertySheet& sheet) {
        KvlCaseGrid* grid = page.Grid();
        TypeInto(grid, 1, kPageCondition, "  O.AMT > 15 ");
        TypeInto(grid, 1, kPageValue, "'HIGH'");
        QTest::keyClick(grid, Qt::Key_I, Qt::AltModifier); // the bar's accelerator inserts a row
        ASSERT_EQ(grid->LastRow(), 3);
        TypeInto(grid, 2, kPageCondition, "O.AMT > 10");
        TypeInto(grid, 2, kPageValue, "'MID'");
        page.OnCommand(KvlIfThenElsePage::kInsertRow, 0); // a blank row left between goes
        TypeInto(grid, grid->LastRow(), kPageValue, "'LOW'");
        Picture(&sheet, "if_then_else_page");
        sheet.PressOK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(Boxes().empty());
    // The model writes the conditions back in its own form (the column's
    // name, the literal for its type); the rows are what count.
    const std::string text = Text(assistant);
    EXPECT_EQ(text, "CASE WHEN AMT > '15' THEN 'HIGH' WHEN AMT > '10' THEN 'MID' ELSE 'LOW' END");
    EXPECT_EQ(RefsRows("SELECT O.ID, " + text + " FROM ORDERS O ORDER BY 1"),
              RefsRows("SELECT ID, CASE WHEN AMT > 15 THEN 'HIGH' WHEN AMT > 10 THEN 'MID' ELSE 'LOW' END "
                       "FROM ORDERS ORDER BY 1"));
}

// Add puts the chosen column at the caret the cell kept while the user was
// in the column list.
TEST_F(IfThenElsePage, AddPutsTheChosenColumnAtTheCaretTheCellKept)
{
    DulIfThenElse assistant(CString{});
    OnPage(assistant, [](KvlIfThenElsePage& page, KvlPropertySheet& sheet) {
        KvlCaseGrid* grid = page.Grid();
        TypeInto(grid, 1, kPageCondition, "> 15");
        grid->SetCellAttribute(1, kPageCondition, KvlCaseGrid::kStartSelection, "0");
        grid->SetCellAttribute(1, kPageCondition, KvlCaseGrid::kEndSelection, "0");
        grid->SetCurrentCell(1, kPageCondition);
        auto* columns = page.findChild<KvlQueryListCtrl*>(QString::number(KvlExpressionBuilder::IDC_COLUMNS_LC));
        ASSERT_NE(columns, nullptr);
        ASSERT_GT(columns->GetItemCount(), 1);
        columns->setFocus();
        columns->SetCurSel(1); // O.AMT, after O.ID
        QTest::mouseClick(page.findChild<QPushButton*>(QString::number(KvlExpressionBuilder::IDC_ADD)),
                          Qt::LeftButton);
        grid->StoreEditedCell();
        EXPECT_EQ(grid->CellValue(1, kPageCondition), "O.AMT > 15");
        TypeInto(grid, 1, kPageValue, "1");
        sheet.PressOK();
    });
    EXPECT_EQ(Text(assistant), "CASE WHEN AMT > '15' THEN 1 END");
}

struct PageRefusal {
    const char* name;
    std::vector<std::pair<const char*, const char*>> rows;
    const char* otherwise;
    const char* message; // null: the model's own
    int row;
    int column;
};

TEST_F(IfThenElsePage, IncompleteOrFailingRowsKeepThePageOnTheCellAtFault)
{
    const PageRefusal cases[] = {
        {"the only row blank, the ELSE value filled", {{"", ""}}, "1", kNoFilledRowText, 1, kPageCondition},
        {"a condition without its value", {{"O.AMT > 1", "1"}, {"O.ID = 2", ""}}, "", kIncompleteRowText, 2, kPageValue},
        {"a value without its condition", {{"", "1"}}, "", kIncompleteRowText, 1, kPageCondition},
        {"a value naming no column of the query", {{"O.AMT > 1", "1"}, {"O.ID = 2", "O.NOPE"}}, "", nullptr, 2,
         kPageValue},
        {"a value that would end the CASE", {{"O.AMT > 1", "1 END + 1"}}, "", nullptr, 1, kPageValue},
    };
    for (const PageRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes().clear();
        DulIfThenElse assistant(CString("CASE WHEN O.ID = 1 THEN 'kept' END"));
        OnPage(assistant, [&](KvlIfThenElsePage& page, KvlPropertySheet& sheet) {
            KvlCaseGrid* grid = page.Grid();
            grid->SetCurrentCell(1, kPageCondition);
            grid->DeleteSelection();
            for (size_t r = 1; r < c.rows.size(); ++r)
                page.OnCommand(KvlIfThenElsePage::kInsertRow, 0);
            for (size_t r = 0; r < c.rows.size(); ++r) {
                grid->SetCellText(static_cast<int>(r) + 1, kPageCondition, c.rows[r].first);
                grid->SetCellText(static_cast<int>(r) + 1, kPageValue, c.rows[r].second);
            }
            grid->SetCellText(grid->LastRow(), kPageValue, c.otherwise);
            grid->SetCurrentCell(grid->LastRow(), kPageValue);
            sheet.PressOK();
            EXPECT_TRUE(sheet.isVisible()); // the page stays
            ASSERT_EQ(Boxes().size(), 1u);
            if (c.message != nullptr) {
                EXPECT_EQ(Boxes().front(), c.message);
            }
            EXPECT_EQ(grid->currentRow(), c.row);
            EXPECT_EQ(grid->currentColumn(), c.column);
            sheet.PressCancel();
        });
        EXPECT_EQ(Text(assistant), "CASE WHEN O.ID = 1 THEN 'kept' END");
    }
}

TEST_F(IfThenElsePage, ADecimalCommaIsStoredAsAPointAndShownAsACommaAgain)
{
    TestLocale locale(GermanItems());
    DulIfThenElse assistant(CString("CASE WHEN O.AMT > 20.25 THEN 'x,y' ELSE 0.5 END"));
    OnPage(assistant, [](KvlIfThenElsePage& page, KvlPropertySheet& sheet) {
        KvlCaseGrid* grid = page.Grid();
        EXPECT_EQ(grid->CellValue(1, kPageCondition), "O.AMT > 20,25");
        EXPECT_EQ(grid->CellValue(1, kPageValue), "'x,y'");
        EXPECT_EQ(grid->CellValue(2, kPageValue), "0,5");
        grid->SetCellText(1, kPageValue, "");
        TypeInto(grid, 1, kPageValue, "1,5");
        sheet.PressOK();
    });
    EXPECT_EQ(Text(assistant), "CASE WHEN AMT > '20.25' THEN 1.5 ELSE 0.5 END");
}

// The callback gets the context, the CASE text and the page; a refusal keeps
// the page and the assistant as they were.
TEST_F(IfThenElsePage, TheApplyCallbackRefusingKeepsThePage)
{
    static std::vector<std::string> seen;
    static int answer = 0;
    seen.clear();
    m_attributes.ApplyCallbackFunction([](DulSelectStatement&, unsigned long param, CWnd*) {
        const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(param);
        seen.push_back(std::to_string(record->applyParam) + " " + std::string(*record->text));
        return answer;
    });
    DulIfThenElse assistant(CString("CASE WHEN O.ID = 1 THEN 1 END"));
    OnPage(assistant, [](KvlIfThenElsePage& page, KvlPropertySheet& sheet) {
        page.Grid()->SetCellText(1, kPageValue, "2");
        answer = 0;
        sheet.PressOK();
        EXPECT_TRUE(sheet.isVisible());
        answer = 1;
        sheet.PressOK();
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "7 CASE WHEN ID = 1 THEN 2 END");
    EXPECT_EQ(Text(assistant), "CASE WHEN ID = 1 THEN 2 END");
}

} // namespace
