// The CASE grid of the if-then-else form: its layout, row commands, keys,
// undo, the clipboard (hostile texts included) and the caret it remembers.
#include "BuilderWindows.h"

#include "KvlCaseGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kGridCondition = KvlCaseGrid::kIfValueColumn;
constexpr int kGridValue = KvlCaseGrid::kThenValueColumn;

// The grid between two edits in a shown dialog, as a page holds it.
class CaseGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The line edits before and after the grid give Tab and Shift+Tab a place to land when
        // they leave it.
        auto* layout = new QVBoxLayout(&m_dialog);
        m_before = new QLineEdit(&m_dialog);
        m_grid = new KvlCaseGrid(0, 1, 18074, 18073, 18071, 18072, &m_dialog);
        m_after = new QLineEdit(&m_dialog);
        m_before->setAccessibleName("Before");
        m_after->setAccessibleName("After");
        layout->addWidget(m_before);
        layout->addWidget(m_grid);
        layout->addWidget(m_after);
        m_dialog.resize(500, 300);
        m_dialog.show();
        // Keyboard focus needs an active window; without one QApplication::focusWidget could be
        // null and the typed keys would have no target.
        QApplication::setActiveWindow(&m_dialog);
        m_grid->InitializeGrid(m_dialog.font());
    }

    // A fresh grid in the same place.
    void Restart()
    {
        auto* fresh = new KvlCaseGrid(0, 1, 18074, 18073, 18071, 18072, &m_dialog);
        // Inserted at index 1, the new grid pushes the old one to index 2; deleting the old one
        // then takes it out of the layout, and the grid is between the edits again.
        static_cast<QVBoxLayout*>(m_dialog.layout())->insertWidget(1, fresh);
        delete m_grid;
        m_grid = fresh;
        // A child added to a dialog that is already on screen stays hidden until it is shown.
        m_grid->show();
        m_grid->InitializeGrid(m_dialog.font());
    }

    // WHEN rows (condition, value) and the ELSE value, loaded without undo.
    void Fill(const std::vector<std::pair<const char*, const char*>>& rows, const char* otherwise)
    {
        // Loading must not leave undo steps behind, or Escape in a test would take back the
        // loading and not the command being tested.
        m_grid->SetUndoEnabled(false);
        // LastRow is the index of the Otherwise row. For three WHEN rows the loop inserts until it
        // is 4: rows 1 to 3 for the data and row 4 for ELSE. It only adds rows, so it relies on a
        // grid with no more than needed.
        while (m_grid->LastRow() <= static_cast<int>(rows.size()))
            m_grid->InsertRow(KvlCaseGrid::kRedraw);
        for (size_t r = 0; r < rows.size(); ++r) {
            m_grid->SetCellText(static_cast<int>(r) + 1, kGridCondition, rows[r].first);
            m_grid->SetCellText(static_cast<int>(r) + 1, kGridValue, rows[r].second);
        }
        m_grid->SetCellText(m_grid->LastRow(), kGridValue, otherwise);
        m_grid->SetUndoEnabled(true);
    }

    // Each row as label|condition|label|value; the Otherwise row as
    // label=value. Rows joined by " / ".
    std::string Rows() const
    {
        std::string text;
        for (int row = 1; row <= m_grid->LastRow(); ++row) {
            if (!text.empty())
                text += " / ";
            if (row == m_grid->LastRow()) {
                // The Otherwise label is in column 0, whereas the WHEN rows have their texts in
                // columns 1 to 4. One WHEN row gives "If|a|Then|1 / Otherwise=z".
                text += m_grid->CellValue(row, 0).toStdString() + "=" + m_grid->CellValue(row, kGridValue).toStdString();
                continue;
            }
            for (int column = 1; column <= 4; ++column)
                text += (column > 1 ? "|" : "") + m_grid->CellValue(row, column).toStdString();
        }
        return text;
    }

    // The layout every operation keeps: one Otherwise row, joined, last; the
    // grid's five columns.
    void ExpectCaseLayout() const
    {
        EXPECT_EQ(m_grid->columnCount(), 5);
        EXPECT_EQ(m_grid->CellValue(m_grid->LastRow(), 0), "Otherwise");
        // The label spans columns 0 to 3, which leaves column 4 free for the ELSE value.
        EXPECT_EQ(m_grid->columnSpan(m_grid->LastRow(), 0), 4);
        for (int row = 1; row < m_grid->LastRow(); ++row) {
            EXPECT_EQ(m_grid->columnSpan(row, 0), 1) << row;
            EXPECT_EQ(m_grid->CellValue(row, 3), "Then") << row;
            EXPECT_EQ(m_grid->CellValue(row, 1), row == 1 ? "If" : "Else If") << row;
        }
    }

    // Both ends are included and an earlier selection is dropped. The current cell does not move,
    // so a test sets it separately.
    void SelectRows(int first, int last)
    {
        m_grid->selectionModel()->select(
            QItemSelection(m_grid->model()->index(first, 0), m_grid->model()->index(last, 4)),
            QItemSelectionModel::ClearAndSelect);
    }

    // Types into whatever has the focus, as the user would.
    static void Type(const QString& text)
    {
        // The focus is looked up for each character, because the first key can open a cell editor
        // that takes the focus from the grid.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    // Must come before the dialog: its constructor makes the QApplication, without which no widget
    // can be created.
    BuilderWindows m_windows;
    QDialog m_dialog;
    QLineEdit* m_before = nullptr;
    KvlCaseGrid* m_grid = nullptr;
    QLineEdit* m_after = nullptr;
};

TEST_F(CaseGrid, StartsWithOneBlankWhenRowAndTheJoinedOtherwiseRow)
{
    // The three rows are the hidden row 0, one WHEN row and the Otherwise row.
    EXPECT_EQ(m_grid->rowCount(), 3);
    EXPECT_TRUE(m_grid->isRowHidden(0));
    EXPECT_EQ(Rows(), "If||Then| / Otherwise=");
    ExpectCaseLayout();
    EXPECT_EQ(m_grid->currentRow(), 1);
    EXPECT_EQ(m_grid->currentColumn(), kGridCondition);
    EXPECT_TRUE(m_grid->UndoNames().isEmpty()); // setting up is not undoable
    // The lock keeps labels; entries take values.
    EXPECT_FALSE(m_grid->SetValue(1, 1, "X"));
    EXPECT_TRUE(m_grid->SetValue(1, kGridCondition, "A = 1"));
}

struct GridRowCommand {
    const char* name;
    int currentRow;
    int currentColumn;
    int firstSelected; // -1: no rows selected
    int lastSelected;
    void (*command)(KvlCaseGrid&);
    const char* rows;
    // -2 means that the resulting position is not checked.
    int expectedRow;
    int expectedColumn;
    // Null means that the command must not add an undo step.
    const char* undoName;
};

// Each case starts from the rows a/1, b/2, c/3 with ELSE z, so row 4 is the Otherwise row. Moving
// row 1 up or row 3 down leaves the rows as they are but still records a step, while the refused
// move of row 4 records none. The block of rows 1 and 2 aimed at row 3 would need row 4 too, so it
// ends at rows 2 and 3.
const GridRowCommand kRowCommands[] = {
    {"insert below the current row", 1, kGridValue, -1, -1, [](KvlCaseGrid& g) { g.InsertRow(2); },
     "If|a|Then|1 / Else If||Then| / Else If|b|Then|2 / Else If|c|Then|3 / Otherwise=z", 2, kGridValue, "Insert Row"},
    {"insert from the Otherwise row goes directly above it", 4, kGridValue, -1, -1,
     [](KvlCaseGrid& g) { g.InsertRow(2); },
     "If|a|Then|1 / Else If|b|Then|2 / Else If|c|Then|3 / Else If||Then| / Otherwise=z", 4, kGridValue, "Insert Row"},
    {"delete the current row relabels the rows", 1, kGridCondition, -1, -1, [](KvlCaseGrid& g) { g.DeleteSelection(); },
     "If|b|Then|2 / Else If|c|Then|3 / Otherwise=z", 1, kGridCondition, "Delete Row(s)"},
    {"delete the last WHEN row moves up", 3, kGridValue, -1, -1, [](KvlCaseGrid& g) { g.DeleteSelection(); },
     "If|a|Then|1 / Else If|b|Then|2 / Otherwise=z", 2, kGridValue, "Delete Row(s)"},
    {"delete with the Otherwise row selected clears the ELSE value only", 1, kGridCondition, 3, 4,
     [](KvlCaseGrid& g) { g.DeleteSelection(); }, "If|a|Then|1 / Else If|b|Then|2 / Otherwise=", -2, -2,
     "Delete Row(s)"},
    {"delete every WHEN row leaves one blank row", 1, kGridCondition, 1, 3, [](KvlCaseGrid& g) { g.DeleteSelection(); },
     "If||Then| / Otherwise=z", 1, kGridCondition, "Delete Row(s)"},
    {"move down", 1, kGridCondition, -1, -1, [](KvlCaseGrid& g) { g.MoveDown(); },
     "If|b|Then|2 / Else If|a|Then|1 / Else If|c|Then|3 / Otherwise=z", 2, kGridCondition, "Move Row(s) Down"},
    {"move down stops above the Otherwise row", 3, kGridCondition, -1, -1, [](KvlCaseGrid& g) { g.MoveDown(); },
     "If|a|Then|1 / Else If|b|Then|2 / Else If|c|Then|3 / Otherwise=z", 3, kGridCondition, "Move Row(s) Down"},
    {"move a block past the end stops above the Otherwise row", 1, kGridCondition, 1, 2,
     [](KvlCaseGrid& g) { g.MoveRows(1, 2, 3, 2); },
     "If|c|Then|3 / Else If|a|Then|1 / Else If|b|Then|2 / Otherwise=z", 2, kGridCondition, "Move Row(s)"},
    {"move row 1 up does nothing visible", 1, kGridCondition, -1, -1, [](KvlCaseGrid& g) { g.MoveUp(); },
     "If|a|Then|1 / Else If|b|Then|2 / Else If|c|Then|3 / Otherwise=z", 1, kGridCondition, "Move Row(s) Up"},
    {"the Otherwise row never moves", 4, kGridValue, -1, -1, [](KvlCaseGrid& g) { EXPECT_FALSE(g.MoveRows(4, 4, 1, 2)); },
     "If|a|Then|1 / Else If|b|Then|2 / Else If|c|Then|3 / Otherwise=z", 4, kGridValue, nullptr},
};

TEST_F(CaseGrid, RowCommandsKeepTheCaseLayoutAndAreUndoneByEscape)
{
    for (const GridRowCommand& c : kRowCommands) {
        SCOPED_TRACE(c.name);
        // A new grid per case keeps the rows, selection and undo steps of one command out of the
        // next.
        Restart();
        Fill({{"a", "1"}, {"b", "2"}, {"c", "3"}}, "z");
        const std::string before = Rows();
        const qsizetype steps = m_grid->UndoNames().size();
        m_grid->SetCurrentCell(c.currentRow, c.currentColumn);
        // The rows are selected after the current cell is set; selecting leaves that cell alone,
        // so both are in force when the command runs.
        if (c.firstSelected >= 0)
            SelectRows(c.firstSelected, c.lastSelected);
        c.command(*m_grid);
        EXPECT_EQ(Rows(), c.rows);
        ExpectCaseLayout();
        if (c.expectedRow != -2) {
            EXPECT_EQ(m_grid->currentRow(), c.expectedRow);
            EXPECT_EQ(m_grid->currentColumn(), c.expectedColumn);
        }
        if (c.undoName == nullptr) {
            EXPECT_EQ(m_grid->UndoNames().size(), steps);
            continue;
        }
        ASSERT_EQ(m_grid->UndoNames().size(), steps + 1);
        EXPECT_EQ(m_grid->UndoNames().last(), c.undoName);
        m_grid->setFocus();
        // No cell is being typed into, so Escape goes to the grid and takes back the whole
        // command, labels included.
        QTest::keyClick(m_grid, Qt::Key_Escape);
        EXPECT_EQ(Rows(), before);
        ExpectCaseLayout();
    }
}

TEST_F(CaseGrid, RowsAreTypedAndTabVisitsOnlyEntryCellsThenLeavesTheGrid)
{
    m_grid->setFocus();
    Type("AMOUNT > 100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab skips the Then label in column 3 and goes from the condition in column 2 straight to the
    // value in column 4.
    EXPECT_EQ(m_grid->currentColumn(), kGridValue);
    Type("'HIGH'");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The Otherwise row's ELSE cell comes next: there is one WHEN row.
    EXPECT_EQ(m_grid->currentRow(), 2);
    EXPECT_EQ(m_grid->currentColumn(), kGridValue);
    Type("'LOW'");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_after);
    EXPECT_EQ(Rows(), "If|AMOUNT > 100|Then|'HIGH' / Otherwise='LOW'");

    // This is the first entry cell, so Shift+Tab has nothing before it in the grid and moves to
    // the edit above.
    m_grid->SetCurrentCell(1, kGridCondition);
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), m_before);

    // Shift+Tab from the ELSE cell goes to the last WHEN row's value.
    m_grid->SetCurrentCell(2, kGridValue);
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(m_grid->currentRow(), 1);
    EXPECT_EQ(m_grid->currentColumn(), kGridValue);
}

TEST_F(CaseGrid, EscapeGivesUpTypingFirstThenUndoesTheLastStep)
{
    m_grid->SetCurrentCell(1, kGridCondition);
    // Leaves one step to undo, which the second Escape below takes back.
    m_grid->InsertRow(2);
    m_grid->SetCurrentCell(1, kGridCondition);
    m_grid->setFocus();
    Type("X = 1");
    // This Escape goes to the open editor: the typed text is dropped and the inserted row stays,
    // so the last row is still 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(m_grid->CellValue(1, kGridCondition), "");
    EXPECT_EQ(m_grid->LastRow(), 3);
    QTest::keyClick(m_grid, Qt::Key_Escape);
    EXPECT_EQ(m_grid->LastRow(), 2);
    EXPECT_EQ(Rows(), "If||Then| / Otherwise=");
}

struct GridPasteCase {
    const char* name;
    QString clipboard;
    int row; // where the current cell is
    int column;
    const char* rows;
};

QString ClipboardOfRows(int rows, int columns)
{
    QString text;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << QStringLiteral("r%1c%2").arg(r).arg(c);
        // Lines end in CR LF, unlike the cases below that use LF or CR alone; one row of two
        // columns gives "r0c0", a tab, "r0c1" and the line end.
        text += cells.join('\t') + "\r\n";
    }
    return text;
}

TEST_F(CaseGrid, PasteKeepsOneOtherwiseRowLastWithItsElseValueAndFiveColumns)
{
    // Pasted cells fill the columns from the current cell on, and one that lands on a label is
    // discarded. With ten values pasted at the condition, 1 goes to column 2, 2 falls on Then, 3
    // becomes the value and the rest are past the edge. Rows are added when the clipboard has more
    // lines than there are WHEN rows, except at the ELSE cell, which takes one value.
    const GridPasteCase cases[] = {
        {"three rows of two columns at a condition", "A\tX\nB\tY\nC\tZ\n", 1, kGridCondition,
         "If|A|Then|1 / Else If|B|Then| / Else If|C|Then| / Otherwise=keep"},
        {"whole rows at the label column", "If\tA = 1\tThen\t'a'\nElse If\tB = 2\tThen\t'b'\n", 1, 1,
         "If|A = 1|Then|'a' / Else If|B = 2|Then|'b' / Otherwise=keep"},
        {"into the ELSE cell only that cell", "E1\tE2\nF1\n", 2, kGridValue, "If|a|Then|1 / Otherwise=E1"},
        {"ten columns are cut at the grid's edge", "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n", 1, kGridCondition,
         "If|1|Then|3 / Otherwise=keep"},
        {"lines ended by CR alone", "P\tQ\rR\tS\r", 1, kGridValue,
         "If|a|Then|P / Else If||Then|R / Otherwise=keep"},
        {"NULs are dropped", QString::fromUtf8("A\0B\tC", 5) + "\n", 1, kGridValue, "If|a|Then|AB / Otherwise=keep"},
    };
    for (const GridPasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // One WHEN row and a known ELSE value show both the rows a paste adds and whether ELSE
        // survives it.
        Fill({{"a", "1"}}, "keep");
        QApplication::clipboard()->setText(c.clipboard);
        m_grid->SetCurrentCell(c.row, c.column);
        EXPECT_TRUE(m_grid->Paste());
        EXPECT_EQ(Rows(), c.rows);
        ExpectCaseLayout();
        EXPECT_EQ(m_grid->UndoNames().last(), "Paste Row(s)");
    }

    // A huge paste adds its rows and still ends in one Otherwise row with
    // the ELSE value kept; it is one step to undo.
    QApplication::clipboard()->setText(ClipboardOfRows(10000, 50));
    // The grid still holds the result of the last case. The one WHEN row takes the first line and
    // 9999 rows are added, which puts the Otherwise row at 10001.
    m_grid->SetCurrentCell(1, kGridCondition);
    EXPECT_TRUE(m_grid->Paste());
    EXPECT_EQ(m_grid->LastRow(), 10001);
    EXPECT_EQ(m_grid->CellValue(10000, kGridCondition), "r9999c0");
    EXPECT_EQ(m_grid->CellValue(10000, 3), "Then");
    EXPECT_EQ(m_grid->CellValue(10000, kGridValue), "r9999c2");
    ExpectCaseLayout();
    EXPECT_EQ(m_grid->CellValue(m_grid->LastRow(), kGridValue), "keep");
    m_grid->Undo();
    // One undo removes the 9999 added rows and brings back the overwritten cells, so the last
    // case's result is there again.
    EXPECT_EQ(Rows(), "If|a|Then|AB / Otherwise=keep");

    QApplication::clipboard()->setText(QString());
    // With nothing on the clipboard Paste reports failure and leaves the cells as they were.
    EXPECT_FALSE(m_grid->Paste());
    EXPECT_EQ(Rows(), "If|a|Then|AB / Otherwise=keep");
}

TEST_F(CaseGrid, CutEmptiesTheEntriesOfTheSelectedRowsAndKeepsTheLabels)
{
    Fill({{"a", "1"}, {"b", "2"}}, "z");
    // Row 3 is the Otherwise row, so the cut covers one WHEN row and the ELSE value.
    SelectRows(2, 3);
    EXPECT_TRUE(m_grid->Cut());
    // Columns 1 to 4 are copied. The Otherwise label is in column 0 and so is left out: its line
    // has three empty cells before z.
    EXPECT_EQ(QApplication::clipboard()->text(), "Else If\tb\tThen\t2\n\t\t\tz\n");
    EXPECT_EQ(Rows(), "If|a|Then|1 / Else If||Then| / Otherwise=");
    ExpectCaseLayout();
    EXPECT_EQ(m_grid->UndoNames().last(), "Cut Row(s)");
}

TEST_F(CaseGrid, AddGoesInAtTheCaretTheCellRemembers)
{
    m_grid->setFocus();
    Type("abcdef");
    // Taken after typing, when the focus is in the cell's editor, so the caret keys below reach
    // the editor and not the grid.
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClick(editor, Qt::Key_Tab);
    // Home and three steps right put the caret behind "abc"; leaving the cell stores that position
    // as text.
    EXPECT_EQ(m_grid->CellAttribute(1, kGridCondition, KvlCaseGrid::kStartSelection), "3");

    m_after->setFocus(); // the user goes to the page's lists
    m_grid->SetCurrentCell(1, kGridCondition);
    KvlGridEditControl* control = m_grid->CurrentEditControl(true);
    ASSERT_NE(control, nullptr);
    // The cell was left and the focus went elsewhere in between, so X can land between "abc" and
    // "def" only through the stored position.
    control->Add("X");
    // Writes the editor's text back to the cell, which CellValue reads in the next line.
    m_grid->StoreEditedCell();
    EXPECT_EQ(m_grid->CellValue(1, kGridCondition), "abcXdef");

    // A remembered place past the end of a shorter text is clamped.
    m_grid->SetCellAttribute(1, kGridCondition, KvlCaseGrid::kStartSelection, "99");
    m_grid->SetCellAttribute(1, kGridCondition, KvlCaseGrid::kEndSelection, "99");
    // The control is fetched again after the attributes change, so that it starts from the new
    // position.
    control = m_grid->CurrentEditControl(true);
    ASSERT_NE(control, nullptr);
    // The text "abcXdef" has seven characters, so 99 is cut to 7 and the mark goes to the end.
    control->Add("!");
    m_grid->StoreEditedCell();
    EXPECT_EQ(m_grid->CellValue(1, kGridCondition), "abcXdef!");
}

} // namespace
