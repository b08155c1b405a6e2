#pragma once
// The users allowed to use the analysis server's databases (template
// 5003): candidates from the host's profiles, or from the OLAP server's
// users and groups when the analysis server does not check users against
// profiles; OK writes the changed UsrPerm rows in one transaction.
#include <PelDialog.h>

#include "AdmOlapTransaction.h"

#include <KvlListItemArray.h>

#include <mfc/CString.h>

#include <vector>

class KvlListCtrl;
class QLineEdit;
class QListWidget;
class QPushButton;

class CAdmOlapUserAccessDlg : public PelDialog {
public:
  enum : UINT { IDD = 5003 };
  enum : int {
    IDC_CANDIDATES = 5528, IDC_FILTER = 5529, IDC_REFRESH = 5530, IDC_PROPERTIES = 5531, IDC_ALLOWED = 5534,
    IDC_REMOVE = 5536, IDC_ADD = 5537, IDC_MODE = 5546
  };
  enum : int { kName = 0, kId = 1, kLongName = 2, kAccess = 3 };

  CAdmOlapUserAccessDlg(const KvlDatasource& datasource, QWidget* parent);
  ~CAdmOlapUserAccessDlg() override;

  bool LoadPermissions();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  bool IsProfilesMode() const { return m_bProfiles; }

private:
  struct Row {
    CString values[4];
    bool changed = false;
    bool added = false;
  };

  bool ReadMode();
  void LoadCandidates(int refresh);
  void FreeCandidates();
  void UpdateButtons();
  void OnFilter(const QString& text);
  void OnAdd();
  void OnRemove();
  void OnProperties();
  bool AnyChanged() const;
  bool Store();

  KvlDatasource m_datasource;
  std::vector<Row> m_rows;
  bool m_bProfiles = true;
  bool m_bProfileListHeld = false;
  KvlListItemArray m_ownItems;
  KvlListCtrl* m_pCandidates;
  QListWidget* m_pAllowed;
  QLineEdit* m_pFilter;
  CStringArray m_notes;
};
