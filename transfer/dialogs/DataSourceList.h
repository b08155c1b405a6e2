#pragma once
// The lists of data sources in the server dialogs: one row per row of the
// data-source table (only those of the suite's own driver when asked), the
// data source's picture and name, and its remote database name beside it.
#include <KvlListItem.h>

#include <memory>
#include <vector>

class DataSourceTable;
class KvlListCtrl;

class DataSourceListItem : public KvlListItem {
public:
  enum : UINT { kImage = 16902 };
  DataSourceListItem(const CString& name, const CString& remoteDatabase);
  const CString& GetString() const override { return m_name; }
  void GetString(CString& text) const override { text = m_name; }
  // Field 0 is the name, field 1 the remote database name.
  const CString& GetField(long column) override;
  BOOL GetField(const char* name, CString& value) const override { return FALSE; }
  BOOL GetField(long column, CString& value) const override;

private:
  CString m_name;
  CString m_remoteDatabase;
};

using DataSourceItems = std::vector<std::unique_ptr<DataSourceListItem>>;

// The rows of the table as list items, from the last row to the first.
void MakeDataSourceItems(const DataSourceTable& table, bool ownDriverOnly, DataSourceItems& items);
// The list's columns "Data Source" and "Remote Database Name" and its rows,
// sorted by name; items keeps the rows' items.
void FillDataSourceList(KvlListCtrl& list, bool ownDriverOnly, DataSourceItems& items);
// Each column as wide as its heading or its widest text, plus 25 pixels.
void FitListColumns(KvlListCtrl& list);
// A label that shows a name as it is: no markup, no access key.
class QLabel;
class QWidget;
QLabel* DataLabel(QWidget* parent, int id);
// Selects and shows the row of that name (any letter case); false when none.
bool SelectDataSource(KvlListCtrl& list, const char* name);
// The selected row's name; empty when none is selected.
CString SelectedDataSource(const KvlListCtrl& list);
