/*
 * Connects a data source in the way the "ConnectAs" preference selects, and tells whether its user
 * has administrator rights.
 */
#include "PelConnect.h"

#include "PelProfile.h"
#include "PelTexts.h"

#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlWinApp.h>

namespace {

constexpr double kLeastHostVersion = 6.0;

}  // namespace

// A result of 1 means connected. A missing preference counts as "1", and any value other than "1"
// and "-1" yields 0 without an attempt.
int PelConnectDatasource(KvlDatasourceListItem* item, KvlDatasource& datasource) {
  const CString connectAs = KvlWinApp::App()->GetProfileString(kPelPreferences, "ConnectAs", "1");
  if (connectAs == "-1") return item->Connect(datasource, "ORVEL_SECPLS", "0.1");
  if (connectAs != "1") return 0;
  const int connected = item->Connect(datasource, "ORVEL_ADMIN", "0.1");
  // Only the suite's driver reports a host version; other sources have none to test.
  if (connected == 1 && item->IsKestrovaDatasource() && item->GetHostVersion() < kLeastHostVersion) {
    item->Disconnect();
    AfxMessageBox(kPelOldHostVersion, MB_OK);
    return 0;
  }
  return connected;
}

int PelCheckAdminRights(KvlDatasourceListItem* item) {
  CString user = item->GetUser();
  user.TrimRight();
  if (user.CompareNoCase("QSECOFR") == 0 || item->IsSecAdmin() || item->IsDataAdmin()) return 1;
  CString enforced;
  item->GetVariable("ENF_SCSEC_ALLOBJ", enforced);
  enforced.TrimRight();
  // Only an explicit "0" lets the all-object right count; any other value, an empty one included,
  // refuses.
  if (enforced != "0") return 0;
  return item->IsAllObj() ? 1 : 0;
}
