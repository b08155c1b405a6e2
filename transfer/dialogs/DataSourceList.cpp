/*
 * Builds the two-column data source lists for the server dialogs and translates between names and
 * selected rows. FillDataSourceList turns the application's table into items, inserts them, sorts
 * and then sizes the columns. The items belong to the caller's vector while the list works with
 * plain pointers to them, so the vector must live as long as the rows are in use.
 */
#include "DataSourceList.h"
#include "TransferTexts.h"

#include "CTransferApp.h"

#include <KvResourceModule.h>
#include <KvlListCtrl.h>

#include <KvDialogCore.h>

#include <QHeaderView>
#include <QLabel>

namespace {

const int kColumnMargin = 25;
const int kImageWidth = 20;  // the row's picture and its gap

}  // namespace

DataSourceListItem::DataSourceListItem(const CString& name, const CString& remoteDatabase)
    : KvlListItem(kImage), m_name(name), m_remoteDatabase(remoteDatabase) {}

// Any column other than 1 gives the name.
const CString& DataSourceListItem::GetField(long column) { return column == 1 ? m_remoteDatabase : m_name; }

BOOL DataSourceListItem::GetField(long column, CString& value) const {
  value = column == 1 ? m_remoteDatabase : m_name;
  // The value is written in either case; FALSE only tells that it is empty.
  return value.IsEmpty() ? FALSE : TRUE;
}

void MakeDataSourceItems(const DataSourceTable& table, bool ownDriverOnly, DataSourceItems& items) {
  // Rows are added to whatever items already holds; the vector is not emptied first.
  for (int row = table.GetSize() - 1; row >= 0; --row)
    if (!ownDriverOnly || table.OwnDriver(row) != 0)
      items.push_back(std::make_unique<DataSourceListItem>(table.DataSourceName(row), table.RemoteDatabaseName(row)));
}

void FillDataSourceList(KvlListCtrl& list, bool ownDriverOnly, DataSourceItems& items) {
  // The columns are inserted on each call, so a list is meant to be filled once.
  list.InsertColumn(0, TransferString(IDS_DATA_SOURCE));
  list.InsertColumn(1, TransferString(IDS_REMOTE_DATABASE));
  list.ClearColumnIndexes();
  list.AddColumnIndex(0);
  list.AddColumnIndex(1);
  MakeDataSourceItems(TransferApp()->GetDataSourceTable(), ownDriverOnly, items);
  for (const auto& item : items) KvlListInsertItem(list, item.get(), list.GetItemCount(), 1);
  list.SortItems(0);
  // Comes after the rows are in, because the widths are measured from their texts.
  FitListColumns(list);
}

void FitListColumns(KvlListCtrl& list) {
  const QFontMetrics metrics = list.fontMetrics();
  auto* model = list.Model();
  for (int column = 0; column < model->columnCount(); ++column) {
    int width = metrics.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model->rowCount(); ++row)
      width = std::max(width, metrics.horizontalAdvance(model->index(row, column).data().toString()) +
                                  (column == 0 ? kImageWidth : 0));
    // With a heading of 90 pixels and a widest text of 100, column 0 gets 100 + 20 + 25 = 145 and
    // column 1 gets 125.
    list.header()->resizeSection(column, width + kColumnMargin);
  }
}

QLabel* DataLabel(QWidget* parent, int id) {
  auto* label = KvControl<QLabel>(parent, id);
  // Left to itself, QLabel guesses the format and could draw a name that looks like HTML as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

bool SelectDataSource(KvlListCtrl& list, const char* name) {
  const int row = KvlListFindStr(list, name, -1, FALSE);
  if (row < 0) return false;
  KvlListSelectItem(list, row);
  // The preselected row may lie below the visible part of a long list.
  list.scrollTo(list.Model()->index(row, 0));
  return true;
}

CString SelectedDataSource(const KvlListCtrl& list) {
  const int row = KvlListGetCurSel(list);
  return row < 0 ? CString() : list.GetListItem(row)->GetString();
}
