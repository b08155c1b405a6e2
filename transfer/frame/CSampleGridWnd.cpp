/*
 * Puts a 1-based interface over QTableWidget: headings and cells subtract 1 on the way in and out,
 * while SetRows and SetColumns take plain counts. Set the counts before the headings and cells,
 * since those need an existing place. Changes go between BeginChanges and EndChanges, which hold
 * back redrawing and leave the grid read-only.
 */
#include "CSampleGridWnd.h"

#include <KvQtString.h>

#include <QHeaderView>

CSampleGridWnd::CSampleGridWnd(QWidget* parent) : QTableWidget(parent) {}

void CSampleGridWnd::Initialise() {
  BeginChanges();
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  EndChanges();
}

void CSampleGridWnd::SetRows(int rows) { setRowCount(rows); }

void CSampleGridWnd::SetColumns(int columns) { setColumnCount(columns); }

void CSampleGridWnd::SetHeading(int column, const CString& text) {
  setHorizontalHeaderItem(column - 1, new QTableWidgetItem(KvToQString(text)));
}

void CSampleGridWnd::SetCell(int row, int column, const CString& text) {
  auto* item = new QTableWidgetItem(KvToQString(text));
  // Leaving out the editable flag keeps the cell read-only by itself, whatever the grid's edit
  // triggers are.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  setItem(row - 1, column - 1, item);
}

void CSampleGridWnd::FitColumns() {
  // The size hint comes from the heading alone, so long sample values do not widen a column.
  for (int column = 0; column < columnCount(); ++column)
    setColumnWidth(column, horizontalHeader()->sectionSizeHint(column));
}

// Updates are a single switch, not a count: an inner EndChanges turns redrawing on again for the
// outer pair too.
void CSampleGridWnd::BeginChanges() { setUpdatesEnabled(false); }

void CSampleGridWnd::EndChanges() {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUpdatesEnabled(true);
  viewport()->update();
}

QString CSampleGridWnd::Cell(int row, int column) const {
  // A cell that was never set has no item and reads as empty text.
  const QTableWidgetItem* cell = item(row - 1, column - 1);
  return cell == nullptr ? QString() : cell->text();
}

QString CSampleGridWnd::Heading(int column) const {
  const QTableWidgetItem* heading = horizontalHeaderItem(column - 1);
  return heading == nullptr ? QString() : heading->text();
}
