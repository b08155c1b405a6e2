#include "AdmResEntries.h"

#include "CAdmResEditFrame.h"
#include "CAdmResWizSheet.h"
#include "PelQueryResourceSheet.h"

#include <KvlDataListItem.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <PelConnect.h>
#include <PelEntryPoints.h>

namespace {

// The editor of the data source of the item the hook passes (an application
// of the explorer or the manage sheet, else the data source itself).
int OpenResourceEditor(PelMainFrame* main, KvlDatasourceListItem* item, KvlListItem* application) {
  KvlDatasource datasource;
  if (auto* data = dynamic_cast<KvlDataListItem*>(application))
    data->GetDatasource(datasource);
  else if (item == nullptr || !PelConnectDatasource(item, datasource))
    return 0;
  CAdmResEditFrame* editor = nullptr;
  CAdmResEditFrame::OpenEditor(datasource, main, editor, FALSE, TRUE);
  return editor != nullptr;
}

}  // namespace

void AdmResInstallEntries() {
  PelEntries().resourceEditor = &OpenResourceEditor;
  PelEntries().queryResourceSheet = &PelQueryResourceSheet::Run;
  PelEntries().wizards[1] = &CAdmResWizSheet::DoWizard;  // the chooser's query-resource wizard
}
