#pragma once
// The report-server dialog (template 3034): adds a report server to the
// catalog's list, or changes the one given by SetItem. Save is enabled only
// when name and host are filled and something differs from the opening
// values; the list writes the rows and reports server errors itself.
#include "PelDataSheets.h"

#include <KvlFolianServerList.h>

class PEL_EXPORT PelFolianServerDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 3034 };
  enum : int {
    IDC_SAVE = 3522,
    IDC_NAME = 3653,
    IDC_HOST = 3654,
    IDC_PORT = 3655,
    IDC_SCHEDULED_AND_DYNAMIC = 3648,
    IDC_SCHEDULED = 3649,
    IDC_POOLED = 3650,
    IDC_DEDICATED = 3651,
    IDC_DYNAMIC = 3652,
  };
  // The list is read already and holds its data source.
  PelFolianServerDlg(KvlFolianServerList& list, QWidget* parent);
  // Changes that server (its texts become the opening values).
  void SetItem(KvlFolianServerListItem* item);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CString m_strName;
  CString m_strHost;
  CString m_strPort = "*DEFAULT";
  REPORT_SERVER_TYPE m_nKind = kReportServerScheduledAndDynamic;
  CString m_strService;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  struct Values {
    CString name, host, port;
    REPORT_SERVER_TYPE kind = kReportServerScheduledAndDynamic;
    bool operator==(const Values&) const = default;
  };
  Values Current() const { return {m_strName, m_strHost, m_strPort, m_nKind}; }
  void ReadControls();
  void UpdateSaveButton();
  void OnScheduled();
  void OnSave();
  bool Save(const CString& port);
  bool IsChecked(int id) const;
  void Check(int id);

  KvlFolianServerList& m_list;
  KvlFolianServerListItem* m_pItem = nullptr;
  Values m_opening;
};
