/*
 * Connects a data source under the client name that the ConnectAs preference selects, and tells
 * whether its user counts as a server administrator. Both connect paths go through one helper,
 * which shows the driver's messages on failure. The administrator test reads the user and the
 * authorities from the item.
 */
#include "PelConnect.h"

#include "PelProfile.h"
#include "PelTexts.h"

#include <KvlCatalogText.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlWinApp.h>

namespace {

constexpr double kLeastHostVersion = 6.0;

}  // namespace

namespace {

// A refused connection shows the driver's messages; a cancelled sign-on has none.
int ConnectAs(KvlDatasourceListItem* item, KvlDatasource& datasource, const char* client) {
  const int connected = item->Connect(datasource, client, "0.1");
  if (!connected) KvlDisplayErrors(KvlDatasourceManager::GetObjectA()->GetConnectErrors(), item->GetDatasourceName());
  return connected;
}

}  // namespace

int PelConnectDatasource(KvlDatasourceListItem* item, KvlDatasource& datasource) {
  const CString connectAs = KvlWinApp::App()->GetProfileString(kPelPreferences, "ConnectAs", "1");
  if (connectAs == "-1") return ConnectAs(item, datasource, "ORVEL_SECPLS");
  if (connectAs != "1") return 0;
  const int connected = ConnectAs(item, datasource, "ORVEL_ADMIN");
  // Only the suite's driver reports a host version; other sources have none to test.
  if (connected == 1 && item->IsKestrovaDatasource() && item->GetHostVersion() < kLeastHostVersion) {
    item->Disconnect();
    AfxMessageBox(kPelOldHostVersion, MB_OK);
    return 0;
  }
  return connected;
}

int PelIsServerAdministrator(KvlDatasourceListItem* item) {
  CString user = item->GetUser();
  user.TrimRight();
  if (user.CompareNoCase("QSECOFR") == 0 || item->IsSecAdmin() || item->IsDataAdmin()) return 1;
  CString enforced;
  item->GetVariable("ENF_SCSEC_ALLOBJ", enforced);
  enforced.TrimRight();
  // Only an explicit "0" lets all-object authority count; an empty answer or another value denies
  // it.
  if (enforced != "0") return 0;
  return item->IsAllObj() ? 1 : 0;
}
