// KvlCaseGrid: layout, row commands, moves and the clipboard of the CASE grid.
#include "KvlCaseGrid.h"

#include "BuilderTexts.h"

#include <KvQtString.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Keeps a five-column grid in a fixed shape: row 0 for the header, case rows from row 1, and the
// Otherwise row at LastRow(). Commands change rows inside a named transaction and then call
// ResetWhenLabel where row 1 may have changed, since its label can differ from the others.
// MakeWhenRow and MakeOtherwiseRow are the places that give a row its labels and entry cells.
// Whole selected rows take precedence over the current cell in delete, move and paste, and the
// Otherwise row is emptied rather than deleted.
constexpr int kRowHeaderWidth = 20;
constexpr int kGridColumns = 5;
// Passed as firstLabelId when the first case row has no label of its own.
constexpr UINT kNoLabel = static_cast<UINT>(-1);

QString LabelText(UINT id)
{
    return KvToQString(builder_texts::Text(id));
}

} // namespace

KvlCaseGrid::KvlCaseGrid(int showValueHeader, int distinctFirstLabel, UINT whenLabelId, UINT thenLabelId,
                         UINT otherwiseLabelId, UINT firstLabelId, QWidget* parent)
    : KvlGrid(parent), m_showValueHeader(showValueHeader), m_distinctFirstLabel(distinctFirstLabel),
      m_whenLabel(LabelText(whenLabelId)), m_thenLabel(LabelText(thenLabelId)),
      m_otherwiseLabel(LabelText(otherwiseLabelId))
{
    // m_firstLabel stays empty unless both conditions hold, and MakeWhenRow takes an empty one to
    // mean that row 1 gets the ordinary label.
    if (distinctFirstLabel != 0 && firstLabelId != kNoLabel)
        m_firstLabel = LabelText(firstLabelId);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // CurrentChanged is left out, so merely moving to a cell does not open its editor.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->hide();
    setObjectName(QStringLiteral("CaseGrid"));
}

void KvlCaseGrid::InitializeGrid(const QFont& font)
{
    LockUpdates(true);
    // Undo is off while the grid is laid out, so the user cannot undo back to a grid without its
    // fixed rows.
    SetUndoEnabled(false);
    setFont(font);
    setRowCount(3);
    setColumnCount(kGridColumns);
    for (int column = 0; column < kGridColumns; ++column)
        SetRangeStyleStatic(0, column, column, QString());
    // The header row is hidden rather than left out, so case rows start at row 1 with or without
    // it.
    if (m_showValueHeader == 0)
        setRowHidden(0, true);
    else
        JoinCells(0, 2, 4);
    MakeWhenRow(1);
    MakeOtherwiseRow(2, QString());
    ResizeCaseGridWidthsToFit(1, kRedraw);
    // A font 15 pixels high gives 19 here and a row height of 22.
    const int height = fontMetrics().height() + 4;
    verticalHeader()->setDefaultSectionSize(height > 0 ? height + 3 : 18);
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, verticalHeader()->defaultSectionSize());
    SetCurrentCell(1, kIfValueColumn);
    LockUpdates(false);
    SetUndoEnabled(true);
    setFocus();
}

void KvlCaseGrid::SetHeaderText(const CString& text)
{
    // The former state is restored instead of simply switching undo on, as the caller may have it
    // off.
    const bool undo = UndoEnabled();
    SetUndoEnabled(false);
    SetRangeStyleStatic(0, 2, 2, KvToQString(text));
    resizeRowToContents(0);
    SetUndoEnabled(undo);
}

void KvlCaseGrid::SetRangeStyleEntry(int row, int firstColumn, int lastColumn)
{
    for (int column = firstColumn; column <= lastColumn; ++column) {
        // A cell that is already an entry keeps its content untouched; a static one becomes an
        // entry with the text it shows.
        if (!IsEntryCell(row, column))
            SetEntryCell(row, column, CellValue(row, column));
        item(row, column)->setBackground(palette().base());
    }
}

void KvlCaseGrid::SetRangeStyleStatic(int row, int firstColumn, int lastColumn, const QString& text)
{
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const QTableWidgetItem* cell = item(row, column);
        // ResetWhenLabel passes over all case rows after each insertion, so cells that already
        // have the right text and kind are not written again.
        if (cell != nullptr && !IsEntryCell(row, column) && CellValue(row, column) == text)
            continue;
        SetStaticCell(row, column, text);
        item(row, column)->setBackground(palette().button());
    }
}

void KvlCaseGrid::MakeWhenRow(int row)
{
    // A join like that of the Otherwise row would hide the label and the condition beneath column
    // 0, so it is undone first.
    if (columnSpan(row, 0) > 1)
        setSpan(row, 0, 1, 1);
    SetRangeStyleStatic(row, 0, 0, QString());
    const bool first = row == 1 && m_distinctFirstLabel != 0 && !m_firstLabel.isEmpty();
    SetRangeStyleStatic(row, 1, 1, first ? m_firstLabel : m_whenLabel);
    SetRangeStyleEntry(row, kIfValueColumn, kIfValueColumn);
    SetRangeStyleStatic(row, 3, 3, m_thenLabel);
    SetRangeStyleEntry(row, kThenValueColumn, kThenValueColumn);
}

void KvlCaseGrid::MakeOtherwiseRow(int row, const QString& elseValue)
{
    SetRangeStyleStatic(row, 0, 0, m_otherwiseLabel);
    // The cells under the join are emptied too, so that no old label or condition remains in them.
    SetRangeStyleStatic(row, 1, 3, QString());
    JoinCells(row, 0, 3);
    // The label stands next to the ELSE value it names.
    item(row, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetEntryCell(row, kThenValueColumn, elseValue);
    item(row, kThenValueColumn)->setBackground(palette().base());
}

// Runs over the case rows only. It is needed after any change that can put another row at row 1 or
// leave a former first row lower down with the first label.
void KvlCaseGrid::ResetWhenLabel(int)
{
    BeginTrans(QStringLiteral("Reset Labels"));
    SetReadOnlyLock(false);
    for (int row = 1; row < LastRow(); ++row)
        MakeWhenRow(row);
    SetReadOnlyLock(true);
    CommitTrans();
}

void KvlCaseGrid::ResizeCaseGridWidthsToFit(int allColumns, UINT)
{
    const int oldLabelWidth = columnWidth(1);
    const int labelWidth = sizeHintForColumn(1) + 2;
    setColumnWidth(1, labelWidth);
    if (allColumns != 0) {
        setColumnWidth(3, sizeHintForColumn(3) + 2);
        setColumnWidth(0, kRowHeaderWidth);
        // What the two label columns and the row header leave over is shared by the two value
        // columns. With 300 pixels free, a shown header gives 99 to the condition and 200 to the
        // result; without it they get 149 and 150.
        const int free = viewport()->width() - labelWidth - columnWidth(3) - kRowHeaderWidth;
        const int parts = m_showValueHeader != 0 ? 3 : 2;
        setColumnWidth(kIfValueColumn, std::max(free / parts - 1, 10));
        setColumnWidth(kThenValueColumn, std::max(free - free / parts, 10));
        // The columns fit now: nothing is left to scroll to the side.
        updateGeometries();
        horizontalScrollBar()->setValue(0);
    } else {
        // The condition column absorbs the change of the label column, so the total width stays
        // the same: a label going from 40 to 55 takes 15 from it, down to the minimum of 10.
        setColumnWidth(kIfValueColumn, std::max(columnWidth(kIfValueColumn) + oldLabelWidth - labelWidth, 10));
    }
}

CString KvlCaseGrid::GetCellText(int row, int column) const
{
    return KvToCString(CellValue(row, column));
}

void KvlCaseGrid::SetCellText(int row, int column, const CString& text)
{
    SetValue(row, column, KvToQString(text));
}

void KvlCaseGrid::SetCurrentCell(int row, int column)
{
    // A position outside the grid is ignored and the current cell stays where it is.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect);
    scrollTo(model()->index(row, column));
}

void KvlCaseGrid::FitRowHeights(int first, int last)
{
    for (int row = std::max(first, 0); row <= last && row < rowCount(); ++row)
        resizeRowToContents(row);
}

void KvlCaseGrid::InsertRow(UINT flags)
{
    StoreEditedCell();
    BeginTrans(QStringLiteral("Insert Row"));
    const int n = LastRow();
    const int current = currentRow();
    const int column = currentColumn() >= 0 ? currentColumn() : kIfValueColumn;
    // The new row goes below the current one. From the Otherwise row, or with no current cell, it
    // goes to n, which pushes the Otherwise row down.
    const int position = current >= 0 && current < n ? current + 1 : n;
    insertRow(position);
    MakeWhenRow(position);
    ResetWhenLabel(0);
    // With n at 2 there was a single case row; the second one can bring in the ordinary label
    // beside the first label, so the label width is measured again.
    if (n == 2)
        ResizeCaseGridWidthsToFit(0, flags);
    SetCurrentCell(position, column);
    CommitTrans();
    setFocus();
}

// Puts one case row per value directly above the Otherwise row, with the results left empty. An
// empty list leaves no transaction behind.
void KvlCaseGrid::InsertValueRows(const std::vector<CString>& values, const QString& stepName)
{
    if (values.empty())
        return;
    StoreEditedCell();
    BeginTrans(stepName);
    const int at = LastRow();
    const int count = static_cast<int>(values.size());
    // All rows are inserted in one call and before the signals are blocked, because the view must
    // learn of the new row count.
    model()->insertRows(at, count);
    {
        // The new rows are told to the view once, not for each change of each cell.
        const QSignalBlocker quiet(model());
        for (int k = 0; k < count; ++k) {
            MakeWhenRow(at + k);
            SetValue(at + k, kIfValueColumn, KvToQString(values[static_cast<size_t>(k)]));
        }
    }
    // Makes up for the blocked signals: one notice covers every new cell, without which the view
    // would not know of their contents.
    emit model()->dataChanged(model()->index(at, 0), model()->index(at + count - 1, columnCount() - 1));
    if (at == 2)
        ResizeCaseGridWidthsToFit(0, kRedraw);
    CommitTrans();
}

std::vector<int> KvlCaseGrid::SelectedRows() const
{
    std::vector<int> rows;
    if (selectionModel() == nullptr)
        return rows;
    // Qt reports only rows selected in all columns here, and in no promised order; the callers
    // look for runs of neighbours and need them sorted.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void KvlCaseGrid::DeleteSelection()
{
    StoreEditedCell();
    BeginTrans(QStringLiteral("Delete Row(s)"));
    LockUpdates(true);
    const int n = LastRow();
    const int lastDeletable = n - 1;
    bool otherwise = false;
    const std::vector<int> selected = SelectedRows();
    if (!selected.empty()) {
        // Counts the rows already gone, as the selected numbers date from before the removal. With
        // rows 2, 3 and 5 selected, row 2 is removed twice, and then 5 - 2 = 3.
        int removed = 0;
        size_t k = 0;
        while (k < selected.size()) {
            const int row = selected[k];
            if (row == 0 || row > n) {
                ++k;
                continue;
            }
            if (row == n) {
                otherwise = true;
                ++k;
                continue;
            }
            size_t end = k;
            // Extends the run over neighbouring rows but stops before the Otherwise row, which is
            // handled on its own.
            while (end + 1 < selected.size() && selected[end + 1] == selected[end] + 1 && selected[end + 1] < n)
                ++end;
            const int count = static_cast<int>(end - k) + 1;
            for (int i = 0; i < count; ++i)
                removeRow(row - removed);
            removed += count;
            k = end + 1;
        }
        clearSelection();
        // The current cell is dropped on purpose; the check further down then places it on the
        // last case row.
        setCurrentIndex(QModelIndex());
    } else if (currentRow() >= 0) {
        const int row = currentRow();
        const int column = currentColumn();
        if (row >= 1 && row <= lastDeletable)
            removeRow(row);
        otherwise = row == n;
        // Removing the last case row moves the current cell up one row. If it was the only one,
        // row 1 is now the Otherwise row, so its value column is chosen.
        if (row == lastDeletable)
            SetCurrentCell(row == 1 ? 1 : row - 1, row == 1 ? kThenValueColumn : column);
        else
            SetCurrentCell(row, column);
    }
    if (otherwise)
        SetValue(LastRow(), kThenValueColumn, QString());
    // At least one case row always remains: with only the header and the Otherwise row left, a
    // blank one is inserted between them.
    if (LastRow() < 2)
        InsertRow(kRedraw);
    if (currentRow() < 0)
        SetCurrentCell(LastRow() - 1, kIfValueColumn);
    ResetWhenLabel(0);
    CommitTrans();
    LockUpdates(false);
}

void KvlCaseGrid::RemoveBlankRows(int trailingOnly, UINT)
{
    BeginTrans(QStringLiteral("Remove Blank Row(s)"));
    // Going upwards keeps the numbers of the rows still to be checked valid. Row 1 is kept even
    // when blank, so no relabelling is needed.
    for (int row = LastRow() - 1; row >= 2; --row) {
        if (CellValue(row, kIfValueColumn).isEmpty() && CellValue(row, kThenValueColumn).isEmpty())
            removeRow(row);
        else if (trailingOnly != 0)
            break;
    }
    CommitTrans();
}

void KvlCaseGrid::MoveBlock(int step, const QString& name)
{
    StoreEditedCell();
    int from = -1;
    int to = -1;
    const std::vector<int> selected = SelectedRows();
    if (!selected.empty()) {
        from = to = selected.front();
        // Only the first unbroken run moves: with rows 2, 3 and 5 selected, from is 2, to is 3,
        // and row 5 stays.
        for (size_t k = 1; k < selected.size() && selected[k] == to + 1; ++k)
            to = selected[k];
    } else if (currentRow() >= 0) {
        from = to = currentRow();
    }
    if (from < 0)
        return;
    BeginTrans(name);
    // The bound at 0 comes before the cast, since -1 would turn into a huge unsigned number.
    MoveRows(static_cast<ULONG>(from), static_cast<ULONG>(to), static_cast<ULONG>(std::max(from + step, 0)), kRedraw);
    CommitTrans();
}

void KvlCaseGrid::MoveUp()
{
    MoveBlock(-1, QStringLiteral("Move Row(s) Up"));
}

void KvlCaseGrid::MoveDown()
{
    MoveBlock(1, QStringLiteral("Move Row(s) Down"));
}

// Moves the rows from fromRow to toRow so that the block starts at destRow, counted after the
// block has been taken out. With n at 5, moving rows 2 and 3 to 3 puts them at 3 and 4, and the
// former row 4 at 2.
BOOL KvlCaseGrid::MoveRows(ULONG fromRow, ULONG toRow, ULONG destRow, UINT)
{
    const long n = LastRow();
    const long from = static_cast<long>(fromRow);
    const long to = static_cast<long>(toRow);
    long dest = static_cast<long>(destRow);
    // Keeps the block between header and Otherwise row: 0 becomes 1, and a block that would reach
    // n is set to end at n - 1. With n at 5, rows 3 and 4 sent to 4 end up at 3 again.
    if (to - from + dest < n)
        dest = dest == 0 ? 1 : dest;
    else
        dest = dest == 0 ? 1 : n - 1 - to + from;
    // Refused before the lock and the transaction begin, so there is nothing to take back.
    if (from < 1 || from >= n || to < 1 || to >= n || from > to)
        return FALSE;
    const int column = currentColumn() >= 0 ? currentColumn() : kIfValueColumn;
    // The current cell keeps its place within the block; if it was outside, it goes to the block's
    // first row.
    const long offset = currentRow() >= from && currentRow() <= to ? currentRow() - from : 0;
    const bool rowsSelected = !SelectedRows().empty();
    LockUpdates(true);
    BeginTrans(QStringLiteral("Move Row(s)"));
    std::vector<std::vector<QTableWidgetItem*>> moved;
    for (long row = to; row >= from; --row) {
        std::vector<QTableWidgetItem*> cells;
        for (int c = 0; c < columnCount(); ++c)
            cells.push_back(takeItem(static_cast<int>(row), c));
        moved.insert(moved.begin(), cells);
        removeRow(static_cast<int>(row));
    }
    for (size_t i = 0; i < moved.size(); ++i) {
        const int row = static_cast<int>(dest) + static_cast<int>(i);
        insertRow(row);
        for (int c = 0; c < columnCount(); ++c)
            setItem(row, c, moved[i][static_cast<size_t>(c)]);
    }
    ResetWhenLabel(0);
    SetCurrentCell(static_cast<int>(dest + offset), column);
    // SetCurrentCell has reduced the selection to one cell. Selecting the rows again lets a
    // repeated move take the same block.
    if (rowsSelected) {
        const QModelIndex top = model()->index(static_cast<int>(dest), 0);
        const QModelIndex bottom = model()->index(static_cast<int>(dest + to - from), columnCount() - 1);
        selectionModel()->select(QItemSelection(top, bottom), QItemSelectionModel::ClearAndSelect);
    }
    CommitTrans();
    LockUpdates(false);
    return TRUE;
}

bool KvlCaseGrid::OnRowDropped(int from, int onto)
{
    // A row dropped onto the Otherwise row becomes the last case row, through the bound in
    // MoveRows.
    return MoveRows(static_cast<ULONG>(from), static_cast<ULONG>(from), static_cast<ULONG>(onto), kRedraw) != FALSE;
}

// The Otherwise row goes while the kit-like paste may add rows at the end,
// and comes back below them with its ELSE value.
BOOL KvlCaseGrid::OnPasteFromClipboard(int row, int column)
{
    const std::vector<QStringList> rows = ClipboardRows(QApplication::clipboard()->text());
    const int n = LastRow();
    BeginTrans(QStringLiteral("Paste Row(s)"));
    LockUpdates(true);
    bool pasted = false;
    // The ELSE value takes just the first cell of the clipboard; further cells and rows are
    // ignored.
    if (row == n && column == kThenValueColumn) {
        pasted = !rows.empty() && SetValue(n, kThenValueColumn, rows.front().value(0));
    } else {
        const QString elseValue = CellValue(n, kThenValueColumn);
        removeRow(n);
        SetReadOnlyLock(false);
        pasted = PasteRows(rows, std::max(row, 1), std::max(column, 1), true, kGridColumns);
        // The closing row has to exist before ResetWhenLabel, which stops short of LastRow();
        // otherwise the last pasted row would be left out.
        insertRow(rowCount());
        ResetWhenLabel(0);
        MakeOtherwiseRow(LastRow(), elseValue);
        SetReadOnlyLock(true);
    }
    // A failed paste is rolled back, because the Otherwise row may already have been removed and
    // rebuilt.
    if (pasted)
        CommitTrans();
    else
        Rollback();
    LockUpdates(false);
    return pasted ? TRUE : FALSE;
}

BOOL KvlCaseGrid::Paste()
{
    // An open editor receives the text itself, and the rows stay as they are.
    if (KvlGridEditControl* editor = CurrentEditControl(false)) {
        editor->paste();
        return TRUE;
    }
    const std::vector<int> rows = SelectedRows();
    // Whole rows are pasted from column 1, matching the column at which SelectedRectangle starts
    // them for copying.
    if (!rows.empty())
        return OnPasteFromClipboard(rows.front(), 1);
    if (currentRow() < 0)
        return FALSE;
    return OnPasteFromClipboard(currentRow(), currentColumn());
}

namespace {

// The rectangle around the selected cells, or the current cell; whole rows
// from column 1 (the row headers hold nothing).
bool SelectedRectangle(const KvlCaseGrid& grid, const std::vector<int>& rows, int& top, int& left, int& bottom,
                       int& right)
{
    const QModelIndexList cells = grid.selectionModel()->selectedIndexes();
    if (cells.isEmpty()) {
        if (grid.currentRow() < 0)
            return false;
        top = bottom = grid.currentRow();
        left = right = grid.currentColumn();
        return true;
    }
    // These starting values lie beyond any cell, so the first cell sets all four bounds. Cells at
    // row 1, column 2 and row 3, column 4 give rows 1 to 3 and columns 2 to 4.
    top = left = INT_MAX;
    bottom = right = -1;
    for (const QModelIndex& cell : cells) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    if (!rows.empty())
        left = std::max(left, 1);
    return true;
}

} // namespace

BOOL KvlCaseGrid::Copy()
{
    if (KvlGridEditControl* editor = CurrentEditControl(false))
        return editor->Copy();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!SelectedRectangle(*this, SelectedRows(), top, left, bottom, right))
        return FALSE;
    QApplication::clipboard()->setText(RangeText(top, left, bottom, right));
    return TRUE;
}

// Cut cells are copied and their entries emptied; labels stay (the Otherwise
// label included, which relabelling would not bring back).
BOOL KvlCaseGrid::Cut()
{
    BeginTrans(QStringLiteral("Cut Row(s)"));
    SetReadOnlyLock(false);
    QApplication::clipboard()->clear();
    BOOL result = FALSE;
    if (KvlGridEditControl* editor = CurrentEditControl(false)) {
        result = editor->Cut();
    } else {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SelectedRectangle(*this, SelectedRows(), top, left, bottom, right)) {
            // The text is taken before the loop below empties the entries.
            QApplication::clipboard()->setText(RangeText(top, left, bottom, right));
            for (int row = top; row <= bottom; ++row)
                for (int column = left; column <= right; ++column)
                    if (IsEntryCell(row, column))
                        SetValue(row, column, QString());
            result = TRUE;
        }
    }
    ResetWhenLabel(0);
    SetReadOnlyLock(true);
    CommitTrans();
    return result;
}

void KvlCaseGrid::resizeEvent(QResizeEvent* event)
{
    KvlGrid::resizeEvent(event);
    // Before InitializeGrid has set up the columns there are no widths to share out.
    if (columnCount() == kGridColumns)
        ResizeCaseGridWidthsToFit(1, kRedraw);
}

// A click on a row header selects the row; the current cell goes to its
// condition, so that row commands and typing meet the same row.
void KvlCaseGrid::mousePressEvent(QMouseEvent* event)
{
    KvlGrid::mousePressEvent(event);
    // The joined Otherwise label counts as column 0 over its whole width, so a click anywhere on
    // it selects that row.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.column() != 0 || index.row() < 1 || event->button() != Qt::LeftButton)
        return;
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    selectionModel()->select(index, (adding ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                        QItemSelectionModel::Rows);
    // With Shift the current cell is left alone. NoUpdate keeps the row selection just made, which
    // a plain change of the current cell would replace.
    if (!(event->modifiers() & Qt::ShiftModifier))
        selectionModel()->setCurrentIndex(
            model()->index(index.row(), index.row() == LastRow() ? kThenValueColumn : kIfValueColumn),
            QItemSelectionModel::NoUpdate);
    setFocus();
}
