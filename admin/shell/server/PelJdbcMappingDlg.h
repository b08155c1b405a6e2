#pragma once
// The ODBC-to-JDBC mappings of a data source (template 16000) and the editor
// of one (template 16001): the ODBC side from a local data source, the
// remote side from the data sources the bridge server reports.
#include "PelDataSheets.h"
#include "PelJdbcMapping.h"

#include <mfc/Arrays.h>

#include <utility>
#include <vector>

class KvlDatasourceListItem;
class KvlListCtrl;
class QComboBox;
class QListWidget;
class QTreeWidget;

class PEL_EXPORT PelDataSourceMappingDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 16000 };
  enum : int { IDC_LIST = 3629, IDC_ADD = 3509, IDC_CHANGE = 3617, IDC_DELETE = 3510 };
  explicit PelDataSourceMappingDlg(QWidget* parent);
  // Takes the item's data source and reads its mappings.
  bool SetItem(KvlDatasourceListItem* item);
  BOOL OnInitDialog() override;
  void Add();
  void Change();
  void Delete();
  KvlListCtrl* List() const { return m_list; }
  DataSourceMappingResultData& Data() { return m_data; }

private:
  void ShowItems();
  void UpdateButtons();
  DataSourceMappingListItem* Selected() const;

  KvlListCtrl* m_list;
  DataSourceMappingResultData m_data;
};

class PEL_EXPORT PelDataSourceMappingEditDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 16001 };
  enum : int {
    IDC_SERVER = 3637, IDC_DATABASE = 3638, IDC_HOST = 3640, IDC_PORT = 3642, IDC_SOURCES = 3635,
    IDC_REMOTES = 3641, IDC_PROPERTIES = 3659, IDC_SAVE = 3522, IDC_READ_ODBC = 3636, IDC_READ_REMOTES = 3639
  };
  // item null: a new mapping.
  PelDataSourceMappingEditDlg(DataSourceMappingResultData& data, DataSourceMappingListItem* item, QWidget* parent);
  BOOL OnInitDialog() override;
  void ReadOdbcInformation();
  void ReadRemoteDataSources();
  void RemoteChosen();
  void Save();
  void UpdateControls();

private:
  struct Values {
    CString server, database, host, port, remote;
    bool operator==(const Values&) const = default;
  };
  Values Current() const;

  DataSourceMappingResultData& m_data;
  DataSourceMappingListItem* m_item;
  std::vector<std::pair<CString, CString>> m_remotes;
  Values m_opening;
  QComboBox* m_sources;
  QListWidget* m_remoteList;
  QTreeWidget* m_properties;
};

// A list of texts to look at (template 3035).
class PEL_EXPORT PelStringListDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 3035 };
  enum : int { IDC_TEXTS = 3662 };
  PelStringListDlg(const CStringArray& texts, QWidget* parent);
};

// The explorer's entry.
PEL_EXPORT int PelRunJdbcMappingDlg(QWidget* parent, KvlDatasourceListItem* item);
