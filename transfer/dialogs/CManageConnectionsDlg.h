#pragma once
// "Manage Connections": the distinct source or target connections (server
// and user) of the chosen definitions, each given a new server, user,
// password and host library in Change Connection; OK writes them into
// every definition that used them and, when asked, applies the targets
// again on their new servers.
#include "ConnectionMap.h"
#include "RemapRows.h"

#include <CDialog.h>

#include <vector>

class CChangeConnectionDlg;
class DulConnection;
class KvlListCtrl;
class QPushButton;

class CManageConnectionsDlg : public CDialog {
public:
  enum : UINT { IDD = 144 };
  enum : int { IDC_CONNECTIONS = 1184, IDC_CHANGE = 1011, IDC_RESET = 1012 };

  CManageConnectionsDlg(DulConnection* connection, BOOL isSource, BOOL validateConnection, BOOL reapplyTargets,
                        QWidget* parent);

  std::vector<long> m_definitionIds;  // the chosen definitions; filled by the caller
  DWORD m_nHelpContext = IDD;        // the topic F1 opens; callers may set another
  const ConnectionMap& Connections() const { return m_map; }
  KvlListCtrl* List() const { return m_list; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void LoadConnections();
  void OnSelectionChanged();
  void OnChange();
  void OnReset();
  // The change dialog's first values: the one chosen row's new connection,
  // else its current one; nothing for several rows.
  void Preset(CChangeConnectionDlg& change, const std::vector<int>& rows) const;

  DulConnection* m_pConnection;
  BOOL m_bValidateConnection;
  BOOL m_bReapplyTargets;
  ConnectionMap m_map;
  KvlListCtrl* m_list;
  QPushButton* m_change;
  QPushButton* m_reset;
  RemapRows m_rows;
};
