// Deleting OLAP database definitions: DBDEF and DBFormat rows of every
// selected name, and for relational databases their RELATAB rows and, on the
// suite's own driver, the user spaces that held their data.
#include "AdmOlapEntries.h"
#include "AdmOlapNotify.h"
#include "AdmOlapText.h"
#include "AdmOlapTexts.h"
#include "AdmOlapTransaction.h"

#include <KvlCatalogText.h>
#include <KvlInfoManager.h>
#include <KvlListItemArray.h>
#include <KvlPivoraDatabase.h>
#include <KvlResultData.h>
#include <KvlWaitCallBackData.h>
#include <PelMainFrame.h>

#include <mfc/KvHooks.h>

#include <utility>
#include <vector>

namespace {

// Wide enough for any name RELATAB holds, so that a long one is seen whole.
constexpr long kObjectDataSize = 256;

struct Selection {
  KvlDatasource datasource;  // the first definition's
  CStringArray names;
  CStringArray relational;
  std::vector<std::pair<KvlResultData*, KvlRowInfo*>> rows;
};

void Collect(const KvlListItemArray& items, Selection& selection) {
  for (int i = 0; i < items.GetSize(); ++i) {
    auto* item = dynamic_cast<KvlPivoraDatabaseListItem*>(items[i]);
    if (item == nullptr) continue;
    if (selection.names.GetSize() == 0) item->GetDatasource(selection.datasource);
    CString name = item->GetField(KvlPivoraDatabaseList::kName);
    CString kind = item->GetField(KvlPivoraDatabaseList::kKind);
    name.TrimRight();
    kind.TrimRight();
    selection.names.Add(name);
    if (kind == "1") selection.relational.Add(name);
    selection.rows.emplace_back(item->GetResultData(), item->GetRow());
  }
}

bool DeleteDefinitions(AdmOlapTransaction& change, const Selection& selection, CStringArray& spaces) {
  const CString names = AdmSqlLiteralList(selection.names);
  change.Run("DELETE FROM DBDEF WHERE DATABASENAME IN (" + names + ")");
  change.Run("DELETE FROM DBFORMAT WHERE DATABASENAME IN (" + names + ")");
  if (selection.relational.GetSize() > 0) {
    const CString relational = AdmSqlLiteralList(selection.relational);
    change.BypassSecurity(true);
    change.ReadTexts("SELECT OBJECTDATA FROM RELATAB WHERE OBJECTTYPE = 1 AND OBJECTNAME IN( " + relational + " )",
                     kObjectDataSize, spaces);
    change.BypassSecurity(false);
    change.Run("DELETE FROM RELATAB WHERE OBJECTNAME IN (" + relational + ")");
  }
  return change.Commit();
}

// The views let their items go first; the lists are held meanwhile, so that
// the views letting go frees none of them.
void DropRows(const Selection& selection) {
  for (const auto& [list, row] : selection.rows) list->IncrementUseCount();
  for (const auto& [list, row] : selection.rows) list->NotifyControls(KVL_NOTICE_REQUERY);
  for (const auto& [list, row] : selection.rows) {
    list->MoveTo(row, 1);
    list->Delete();
    list->ApplyChanges(reinterpret_cast<long>(row));
  }
  for (const auto& [list, row] : selection.rows) KvlPivoraDatabaseManager::GetObjectA()->FreeResults(list, 0);
}

// Only system names go into the command; the others are listed instead,
// under the command's name as the message list's first line.
void DeleteUserSpaces(KvlDatasource& datasource, CStringArray& spaces) {
  const CString kCommand = "DLTUSRSPC\n";
  CString library;
  datasource.GetHostLibrary(library);
  library.TrimRight();
  CStringArray skipped;
  if (spaces.GetSize() > 0 && !AdmIsSystemName(library)) {
    skipped.Add(kCommand + AdmOlapFormat(kAdmLibraryNotSystemName, library));
    spaces.RemoveAll();
  }
  for (int i = 0; i < spaces.GetSize(); ++i) {
    CString space = spaces[i];
    space.TrimRight();
    if (!AdmIsSystemName(space)) {
      skipped.Add(kCommand + AdmOlapFormat(kAdmUserSpaceNotSystemName, space));
      continue;
    }
    datasource.ExecuteSQL("{CALL SP_EXECUTE_COMMAND('DLTUSRSPC USRSPC(" + library + "/" + space + ")')}");
  }
  if (skipped.GetSize() > 0) KvlDisplayErrors(skipped, nullptr);
}

}  // namespace

void AdmOlapDeleteDatabases(PelMainFrame* main, void* selected, KvlWaitCallBackData* wait) {
  const auto& items = *static_cast<KvlListItemArray*>(selected);
  if (wait != nullptr) wait->EndWait();
  if (AfxMessageBox(AdmOlapText(kAdmDeleteDatabases), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  Selection selection;
  Collect(items, selection);
  if (selection.names.GetSize() == 0) return;
  main->setUpdatesEnabled(false);
  {
    AdmOlapTransaction change(selection.datasource);
    CStringArray spaces;
    if (DeleteDefinitions(change, selection, spaces)) {
      DropRows(selection);
      if (change.Datasource().IsKestrovaDatasource()) DeleteUserSpaces(change.Datasource(), spaces);
      AdmOlapNotifyChange(change.Datasource(), kAdmOlapChanged);
    } else {
      change.Fail();
    }
  }
  AdmOlapRefreshViews(main);
  main->setUpdatesEnabled(true);
  main->update();
}
