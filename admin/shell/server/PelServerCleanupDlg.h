#pragma once
// The server catalog clean-up (template 3215): the product's check of its
// catalog files for entries naming objects that no longer exist, reporting
// them or deleting them, and the report it leaves (template 3020), which
// can be printed.
#include "PelCleanupReport.h"
#include "PelDataSheets.h"

#include <KvlDatasource.h>

#include <vector>

class KvlDatasourceListItem;
class QTreeWidget;

class PEL_EXPORT PelServerCleanupDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 3215 };
  enum : int { IDC_CHECK = 3539, IDC_CHECK_DELETE = 3540, IDC_VIEW = 3541 };
  explicit PelServerCleanupDlg(QWidget* parent);
  void SetItem(KvlDatasourceListItem* item);
  // The check; with deleteOrphans the orphans are deleted too. 1 when the server ran it.
  int RunCheck(bool deleteOrphans);
  void ViewReport();

private:
  void FocusView();
  CString m_hostLibrary;
  CString m_datasourceName;
  KvlDatasource m_datasource;
};

class PEL_EXPORT PelCleanupResultsDlg : public CDialog {
public:
  enum : UINT { IDD = 3020 };
  enum : int { IDC_REPORT = 3557, IDC_PRINT = 3558 };
  PelCleanupResultsDlg(const KvlDatasource& datasource, const CString& hostLibrary, QWidget* parent);
  // Reads the report; 1 when it was read.
  int Load();
  BOOL OnInitDialog() override;
  // The header of the printed report, read from the data source.
  QString PrintHeader();
  const QStringList& Lines() const { return m_lines; }

private:
  void Print();
  KvlDatasource m_datasource;
  CString m_hostLibrary;
  std::vector<PelCleanupRow> m_rows;
  QStringList m_lines;
  QTreeWidget* m_report = nullptr;
};

// The explorer's entry.
PEL_EXPORT int PelRunServerCleanupDlg(QWidget* parent, KvlDatasourceListItem* item);
