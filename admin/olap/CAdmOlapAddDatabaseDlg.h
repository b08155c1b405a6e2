#pragma once
// Adding OLAP database definitions (template 5000): the application and
// database pairs of one OLAP server not yet defined on the data source;
// OK inserts the selected ones into DBDEF in one transaction.
#include <PelDialog.h>

#include <KvlDatasource.h>

class KvlResultData;
class QListWidget;
class QPushButton;

class CAdmOlapAddDatabaseDlg : public PelDialog {
public:
  enum : UINT { IDD = 5000 };
  enum : int { IDC_PAIRS = 5500, IDC_CAPTION = 5501 };

  CAdmOlapAddDatabaseDlg(const KvlDatasource& datasource, const CString& server, QWidget* parent);
  ~CAdmOlapAddDatabaseDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CStringArray m_strPairs;

private:
  void UpdateOk();
  bool IsDefined(const CString& name) const;
  // Inserts each selected pair and adds its row; false at the first failure.
  bool InsertSelected(class AdmOlapTransaction& change);

  KvlDatasource m_datasource;
  CString m_strServer;
  KvlResultData* m_pDatabases = nullptr;
  CString m_strListName;
  bool m_bNotCached = false;
  double m_dHostVersion = 0;
  bool m_bKestrovaDriver = false;
  QListWidget* m_pPairs;
  QPushButton* m_pOk = nullptr;
};
