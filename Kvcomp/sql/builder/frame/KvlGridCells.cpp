// KvlGrid: text cells, joined cells, the read-only lock, named undo steps
// and the clipboard's rows.
#include "KvlGrid.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Above the value role: a cell's user attributes, one role per id.
constexpr int kAttributeRoleBase = Qt::UserRole + 0x100;
// Steps kept for undo; the oldest go first.
constexpr size_t kUndoLimit = 64;

} // namespace

// The grid as it was: sizes, cells (copies), joins, hidden rows and the
// current cell.
struct KvlGrid::Snapshot {
    int rows = 0;
    int columns = 0;
    // The cells lie row by row, at row * columns + column: with 4 columns, row 2, column 1 is at
    // 9. A null stands for an empty cell. The snapshot owns its copies, so later changes in the
    // grid do not reach them.
    std::vector<std::unique_ptr<QTableWidgetItem>> cells;
    // The top left cell of a join and the number of rows and columns it covers.
    struct Join {
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Join> joins;
    std::vector<int> hiddenRows;
    int currentRow = -1;
    int currentColumn = -1;
};

void KvlGrid::SetEntryCell(int row, int column, const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // CellValue reads this role and not the displayed text, so both must be set together.
    cell->setData(kValueRole, text);
    setItem(row, column, cell);
}

bool KvlGrid::IsEntryCell(int row, int column) const
{
    // An editable cell in a column with a choice list is a choice cell, not an entry cell.
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr && (cell->flags() & Qt::ItemIsEditable) && !m_choices.contains(column);
}

bool KvlGrid::SetValue(int row, int column, const QString& text)
{
    // item() gives null outside the grid as well, so without this test such a place would be taken
    // for an empty cell.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        SetEntryCell(row, column, text);
        return true;
    }
    // The lock guards only cells without the editable flag. With the lock off such a cell takes
    // the text but stays closed to the user's editing.
    if (!(cell->flags() & Qt::ItemIsEditable) && m_readOnlyLock)
        return false;
    cell->setData(kValueRole, text);
    cell->setText(text);
    return true;
}

void KvlGrid::JoinCells(int row, int first, int last)
{
    // Columns 1 to 3 become a span of 3; a single column needs no span.
    if (last > first)
        setSpan(row, first, 1, last - first + 1);
}

void KvlGrid::SetCellAttribute(int row, int column, unsigned id, const QString& value)
{
    QTableWidgetItem* cell = item(row, column);
    // The value lives in the cell's item, so an empty cell cannot keep one, and replacing the item
    // loses it. Snapshots carry it along, as clone() copies the item's data.
    if (cell != nullptr)
        cell->setData(kAttributeRoleBase + static_cast<int>(id), value);
}

QString KvlGrid::CellAttribute(int row, int column, unsigned id) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->data(kAttributeRoleBase + static_cast<int>(id)).toString() : QString();
}

std::shared_ptr<KvlGrid::Snapshot> KvlGrid::TakeSnapshot() const
{
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->rows = rowCount();
    snapshot->columns = columnCount();
    snapshot->cells.reserve(static_cast<size_t>(snapshot->rows) * static_cast<size_t>(snapshot->columns));
    for (int row = 0; row < snapshot->rows; ++row) {
        if (isRowHidden(row))
            snapshot->hiddenRows.push_back(row);
        for (int column = 0; column < snapshot->columns; ++column) {
            const QTableWidgetItem* cell = item(row, column);
            snapshot->cells.emplace_back(cell != nullptr ? cell->clone() : nullptr);
            const int rows = rowSpan(row, column);
            const int columns = columnSpan(row, column);
            // Qt reports the full span for each cell a join covers, so cells whose neighbour above
            // or to the left is already in a span are passed over. For a join of columns 1 to 3,
            // column 1 is stored and columns 2 and 3 are not.
            if ((rows > 1 || columns > 1) && model()->index(row, column).isValid() &&
                !(row > 0 && rowSpan(row - 1, column) > 1) && !(column > 0 && columnSpan(row, column - 1) > 1))
                snapshot->joins.push_back({row, column, rows, columns});
        }
    }
    snapshot->currentRow = currentRow();
    snapshot->currentColumn = currentColumn();
    return snapshot;
}

void KvlGrid::RestoreSnapshot(const Snapshot& snapshot)
{
    LockUpdates(true);
    // The old joins go before the size changes; those of the snapshot are set once the cells are
    // in place.
    clearSpans();
    setRowCount(snapshot.rows);
    setColumnCount(snapshot.columns);
    for (int row = 0; row < snapshot.rows; ++row) {
        setRowHidden(row, false);
        for (int column = 0; column < snapshot.columns; ++column) {
            const auto& cell = snapshot.cells[static_cast<size_t>(row * snapshot.columns + column)];
            // The grid gets fresh clones because it owns and deletes its items, while the snapshot
            // must keep its own. A null empties the cell.
            setItem(row, column, cell != nullptr ? cell->clone() : nullptr);
        }
    }
    for (int row : snapshot.hiddenRows)
        setRowHidden(row, true);
    for (const Snapshot::Join& join : snapshot.joins)
        setSpan(join.row, join.column, join.rowSpan, join.columnSpan);
    if (snapshot.currentRow >= 0 && snapshot.currentColumn >= 0)
        setCurrentCell(snapshot.currentRow, snapshot.currentColumn);
    LockUpdates(false);
}

void KvlGrid::BeginTrans(const QString& name)
{
    // Only the outermost call sets the name and takes the snapshot; the names of nested
    // transactions are not used.
    if (m_transDepth++ == 0) {
        m_transName = name;
        m_transBefore = m_undoEnabled ? TakeSnapshot() : nullptr;
    }
}

void KvlGrid::CommitTrans()
{
    // The test for zero comes first, so a call without an open transaction leaves the depth at 0
    // and does not take it below.
    if (m_transDepth == 0 || --m_transDepth > 0)
        return;
    // The snapshot is null when undo was off as the transaction began; turning undo on in between
    // does not make it a step.
    if (m_transBefore != nullptr) {
        m_undoSteps.emplace_back(m_transName, std::move(m_transBefore));
        if (m_undoSteps.size() > kUndoLimit)
            m_undoSteps.erase(m_undoSteps.begin());
    }
    m_transBefore = nullptr;
}

// Only the outermost transaction goes back; inner ones end with it.
void KvlGrid::Rollback()
{
    // An inner Rollback only lowers the depth and undoes nothing by itself: the outermost call
    // decides whether the changes stay.
    if (m_transDepth == 0 || --m_transDepth > 0)
        return;
    if (m_transBefore != nullptr)
        RestoreSnapshot(*m_transBefore);
    m_transBefore = nullptr;
}

bool KvlGrid::Undo()
{
    // Undo is refused inside a transaction, whose own snapshot would no longer fit the steps below
    // it.
    if (m_undoSteps.empty() || m_transDepth > 0)
        return false;
    // This copy of the pointer keeps the snapshot alive after the step is removed.
    const std::shared_ptr<Snapshot> before = m_undoSteps.back().second;
    m_undoSteps.pop_back();
    RestoreSnapshot(*before);
    return true;
}

QStringList KvlGrid::UndoNames() const
{
    QStringList names;
    for (const auto& step : m_undoSteps)
        names << step.first;
    return names;
}

std::vector<QStringList> KvlGrid::ClipboardRows(const QString& text)
{
    // CR LF is tried first; otherwise each such pair would count as two line ends with an empty
    // row between them.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QString clean = text;
    clean.remove(QChar(0));
    QStringList lines = clean.split(lineEnd);
    // One empty last line is dropped: "a\tb\r\n" gives a single row of two cells, and empty text
    // gives no rows. An empty line in the middle remains, as a row with one empty cell.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(lines.size()));
    for (const QString& line : lines)
        rows.push_back(line.split('\t'));
    return rows;
}

QString KvlGrid::RangeText(int top, int left, int bottom, int right) const
{
    QString text;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column)
            cells << CellValue(row, column);
        // The last row ends with a line feed too, which ClipboardRows drops again. Choice cells
        // give their token, not their name.
        text += cells.join('\t') + '\n';
    }
    return text;
}

bool KvlGrid::PasteRows(const std::vector<QStringList>& rows, int row, int column, bool addRows, int columnLimit)
{
    if (rows.empty() || row < 0 || column < 0 || column >= columnLimit)
        return false;
    // Three rows pasted at row 4 need 7 rows; a grid of 5 grows to 7 with addRows set, and
    // otherwise takes only the first.
    const int needed = row + static_cast<int>(rows.size());
    if (addRows && needed > rowCount())
        setRowCount(needed);
    const int right = std::min(columnLimit, columnCount());
    for (size_t r = 0; r < rows.size() && row + static_cast<int>(r) < rowCount(); ++r) {
        const QStringList& cells = rows[r];
        // A cell that SetValue refuses is skipped and the result is still true. No transaction is
        // opened here, so a caller that wants an undo step must wrap the call in one.
        for (int c = 0; c < cells.size() && column + c < right; ++c)
            SetValue(row + static_cast<int>(r), column + c, cells[c]);
    }
    return true;
}
