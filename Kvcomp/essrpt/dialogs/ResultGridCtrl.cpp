/*
 * Shows the columns of a result set as a table, one row for each column dimension, in which whole
 * columns are selected. Fill appends the columns and sizes each to its texts. Presses and double
 * clicks on headings or cells end in Tell, which sends the owner a notification with the column,
 * whereas SetSelectedColumn changes the selection without telling anyone. m_selected holds the
 * selected column or -1, and RemoveColumn keeps it pointing at the same column.
 */
#include "ResultGridCtrl.h"

#include "EssbaseResultSet.h"

#include <KvQtString.h>

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Room on both sides of a heading or cell text.
constexpr int kTextMargin = 15;

// Cells can be selected but not edited.
QTableWidgetItem* CellItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

// An alias holds its parts separated by tabs, which become spaces for use on one line: "Actual",
// tab, "Jan" reads "Actual Jan". No result or a column out of range gives an empty text, so
// callers may pass the -1 of an empty choice.
QString EssDataColumnText(const EssbaseResultSet* result, int dataColumn)
{
    if (result == nullptr || dataColumn < 0 || dataColumn >= result->GetDataColumnCount())
        return QString();
    return KvToQString(result->DataColumn(dataColumn).alias).replace('\t', ' ');
}

ResultGridCtrl::ResultGridCtrl(QWidget* parent) : QTableWidget(parent)
{
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectColumns);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int column) { SelectColumn(column); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { Tell(kColumnDoubleClicked, column); });
}

void ResultGridCtrl::Fill(const QString& prefix, const EssbaseResultSet& result, bool all)
{
    // Row headers come first in the result and are left out: with five columns and two row
    // headers, n runs from 0 to 2. Existing columns are not cleared, so a second call adds to
    // them.
    const int columns = result.GetColumnCount() - result.GetRowHeaderCount();
    for (int n = 0; n < columns; ++n)
        AddColumn(prefix, result, n, all);
}

void ResultGridCtrl::AddColumn(const QString& prefix, const EssbaseResultSet& result, int n, bool all)
{
    int index = 0;
    // ColumnKind also sets index, which counts among the calculations or the data columns
    // according to the kind returned.
    const int kind = result.ColumnKind(result.GetRowHeaderCount() + n, true, index);
    if (kind == EssbaseResultSet::kNone || (kind == EssbaseResultSet::kCalculated && !all))
        return;
    const int column = columnCount();
    if (column == 0)
        setRowCount(result.ColumnDimensions().GetSize());
    insertColumn(column);
    // With all columns the number is the place in the result, otherwise a running count. For data,
    // calculated, data the headings end in 1, 2, 3 with all, and in 1, 2 without the calculated
    // one.
    setHorizontalHeaderItem(column, CellItem(prefix + QString::number(all ? n + 1 : column + 1)));
    QStringList texts;
    // A calculation has just its name, which fills the first row.
    if (kind == EssbaseResultSet::kCalculated)
        texts << KvToQString(result.Calculations()[index].GetName());
    else
        texts = KvToQString(result.DataColumn(index).alias).split('\t');
    SetCellTexts(column, texts);
}

// The heading must be set already, as its width is the least the column gets. With a heading 40
// wide and cells 30 and 62, the column becomes 77.
void ResultGridCtrl::SetCellTexts(int column, const QStringList& texts)
{
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(horizontalHeaderItem(column)->text()) + kTextMargin;
    for (int row = 0; row < rowCount() && row < texts.size(); ++row) {
        setItem(row, column, CellItem(texts[row]));
        width = std::max(width, metrics.horizontalAdvance(texts[row]) + kTextMargin);
    }
    setColumnWidth(column, width);
}

void ResultGridCtrl::SelectColumn(int index)
{
    SetSelectedColumn(index);
    Tell(kColumnSelected, index);
}

void ResultGridCtrl::SetSelectedColumn(int index)
{
    // An index out of range clears the selection.
    m_selected = index >= 0 && index < columnCount() ? index : -1;
    if (m_selected < 0)
        clearSelection();
    else
        selectColumn(m_selected);
    viewport()->update();
}

void ResultGridCtrl::MakeColumnVisible(int index)
{
    if (index < 0 || index >= columnCount())
        return;
    const int right = columnViewportPosition(index) + columnWidth(index) + 20;
    if (right > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + right - viewport()->width());
    else if (columnViewportPosition(index) < 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + columnViewportPosition(index));
}

void ResultGridCtrl::RemoveColumn(int index)
{
    if (index < 0 || index >= columnCount())
        return;
    removeColumn(index);
    // With column 3 selected, removing column 1 makes it 2 and removing column 3 itself leaves
    // none; the owner is not told.
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
}

void ResultGridCtrl::mousePressEvent(QMouseEvent* event)
{
    // Only the horizontal position counts, so a press below the last row still selects its column,
    // while one right of the last column gives -1 and is not reported.
    const int column = columnAt(event->position().toPoint().x());
    QTableWidget::mousePressEvent(event);
    if (column >= 0)
        SelectColumn(column);
}

void ResultGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int column = columnAt(event->position().toPoint().x());
    QTableWidget::mouseDoubleClickEvent(event);
    if (column >= 0)
        Tell(kColumnDoubleClicked, column);
}

void ResultGridCtrl::Tell(unsigned message, int column)
{
    // The record lives only during this call, so an owner must copy what it wants to keep.
    EssGridNotify notify{{this, KvControlId(this), 0}, 0, column};
    KvSendToOwner(this, message, reinterpret_cast<KvWParam>(&notify), 0);
}
