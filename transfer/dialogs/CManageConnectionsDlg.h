#pragma once
// "Manage Connections": the distinct source or target connections (server
// and user) of the chosen definitions, each given a new server, user,
// password and host library in Change Connection; OK writes them into
// every definition that used them and, when asked, applies the targets
// again on their new servers.
#include "CRemapListDlg.h"
#include "ConnectionMap.h"

#include <vector>

class CChangeConnectionDlg;
class DulConnection;

class CManageConnectionsDlg : public CRemapListDlg {
public:
  enum : UINT { IDD = 144 };

  CManageConnectionsDlg(DulConnection* connection, BOOL isSource, BOOL validateConnection, BOOL reapplyTargets,
                        QWidget* parent);

  std::vector<long> m_definitionIds;  // the chosen definitions; filled by the caller
  const ConnectionMap& Connections() const { return m_map; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnChange() override;
  void OnReset() override;

private:
  void LoadConnections();
  // The change dialog's first values: the one chosen row's new connection,
  // else its current one; nothing for several rows.
  void Preset(CChangeConnectionDlg& change, const std::vector<int>& rows) const;

  DulConnection* m_pConnection;
  BOOL m_bValidateConnection;
  BOOL m_bReapplyTargets;
  ConnectionMap m_map;
};
