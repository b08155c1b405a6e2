#pragma once
// The SQL statement audit (template 3021): the server's auditing of SQL
// statements started with an end time, a size limit and a result-data
// option, or stopped, and its state shown.
#include "PelDataSheets.h"

#include <KvlDatasource.h>

#include <QDateTime>

#include <optional>

class KvlDatasourceListItem;

class PEL_EXPORT PelAuditDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 3021 };
  enum : int {
    IDC_STATUS = 3596, IDC_START_TIME = 3599, IDC_END_TIME = 3605, IDC_ELAPSED = 3598, IDC_SIZE = 3597,
    IDC_NO_END = 3581, IDC_MINUTES = 3584, IDC_HOURS = 3582, IDC_DAYS = 3583, IDC_DURATION = 3587,
    IDC_NO_LIMIT = 3585, IDC_LIMIT = 3586, IDC_LIMIT_SIZE = 3588, IDC_RESULTS_NO = 3622, IDC_RESULTS_YES = 3623,
    IDC_START_STOP = 3578, IDC_REFRESH = 3580
  };
  explicit PelAuditDlg(QWidget* parent);
  void SetItem(KvlDatasourceListItem* item);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void RefreshStatus();
  void StartOrStop();
  bool IsActive() const { return m_active; }

private:
  void EnableControls();
  bool ValidNumber(int id);
  std::optional<QDateTime> ServerClock();
  void Start();
  int Call(const CString& sql, CStringArray& errors);
  void SaveValues();
  bool Checked(int id);
  KvlDatasource m_datasource;
  bool m_active = false;
};

// The explorer's entry.
PEL_EXPORT int PelRunAuditDlg(QWidget* parent, KvlDatasourceListItem* item);
