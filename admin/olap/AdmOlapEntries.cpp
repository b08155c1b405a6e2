/*
 * Carries the explorer's OLAP commands from a selected item to a dialog. Each handler casts the
 * untyped item to the list item class it needs, collects what its dialog must have, ends the
 * caller's wait and then goes modal, so no wait is running behind an open window. An item of the
 * wrong class, or a failed lookup, makes the handler return with the wait untouched. Adding and
 * editing ask for a refresh after IDOK; formats and user access do not. AdmOlapInstallEntries puts
 * the handlers into the table the commands call through.
 */
#include "AdmOlapEntries.h"

#include "CAdmOlapAddDatabaseDlg.h"
#include "CAdmOlapEditDatabaseDlg.h"
#include "CAdmOlapFormatsDlg.h"
#include "CAdmOlapUserAccessDlg.h"
#include "AdmOlapTexts.h"
#include "KvlEssConnection.h"
#include "KvlEssDatasourceManager.h"

#include <KvlDataClassListItem.h>
#include <KvlPivoraDatabase.h>
#include <KvlWaitCallBackData.h>
#include <PelEntryPoints.h>
#include <PelMainFrame.h>

#include <mfc/KvHooks.h>

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

void EndWait(KvlWaitCallBackData* wait) {
  if (wait != nullptr) wait->EndWait();
}

}  // namespace

void AdmOlapRefreshViews(PelMainFrame* main) {
  // The event is queued, not handled here, so the refresh runs once control is back in the event
  // loop. Qt deletes a posted event itself, so it has to come from new and not from the stack.
  QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier));
}

void AdmOlapAddDatabases(PelMainFrame* main, void* item, KvlWaitCallBackData* wait) {
  // A void pointer carries no type, so it first becomes KvlListItem, the type the caller must have
  // passed it as; dynamic_cast then tests the real class. A null item yields null and takes the
  // same exit.
  auto* node = dynamic_cast<KvlDataClassListItem*>(static_cast<KvlListItem*>(item));
  KvlEssDatasourceManager* manager = node != nullptr ? KvlEssDatasourceManager::GetObject() : nullptr;
  KvlEssConnection* connection = manager != nullptr ? manager->OpenDefaultConnection() : nullptr;
  if (connection == nullptr) return;
  KvlDatasource datasource;
  node->GetDatasource(datasource);
  CAdmOlapAddDatabaseDlg dialog(datasource, connection->GetServerName(), main);
  // Fills the dialog's public list before DoModal, because its OnInitDialog reads the pairs from
  // there.
  if (!connection->ListDatabases(nullptr, dialog.m_strPairs)) return;
  EndWait(wait);
  if (dialog.DoModal() == IDOK) AdmOlapRefreshViews(main);
}

void AdmOlapEditDatabase(PelMainFrame* main, void* item, KvlWaitCallBackData* wait) {
  auto* database = dynamic_cast<KvlPivoraDatabaseListItem*>(static_cast<KvlListItem*>(item));
  if (database == nullptr) return;
  const CString connect = database->GetField(KvlPivoraDatabaseList::kConnectInfo);
  EndWait(wait);
  CString kind = database->GetField(KvlPivoraDatabaseList::kKind);
  kind.TrimRight();
  if (kind == "1") {
    AfxMessageBox(AdmOlapFormat(kAdmRelationalDatabase, connect), MB_OK | MB_ICONINFORMATION);
    return;
  }
  KvlEssDatasourceManager* manager = KvlEssDatasourceManager::GetObject();
  // A null connection is accepted here: the dialog still opens, with no alias tables to choose
  // from.
  KvlEssConnection* connection = manager != nullptr ? manager->GetConnection(connect) : nullptr;
  CAdmOlapEditDatabaseDlg dialog(database, connection, main);
  if (dialog.DoModal() == IDOK) AdmOlapRefreshViews(main);
}

void AdmOlapDatabaseFormats(PelMainFrame* main, void* item, KvlWaitCallBackData* wait) {
  auto* database = dynamic_cast<KvlPivoraDatabaseListItem*>(static_cast<KvlListItem*>(item));
  if (database == nullptr) return;
  CString kind = database->GetField(KvlPivoraDatabaseList::kKind);
  kind.TrimRight();
  KvlEssConnection* connection = nullptr;
  // Kind "1", a relational database, goes to the dialog without a connection; any other kind needs
  // one, and the command ends quietly if there is none.
  if (kind != "1") {
    const CString connect = database->GetField(KvlPivoraDatabaseList::kConnectInfo);
    KvlEssDatasourceManager* manager = KvlEssDatasourceManager::GetObject();
    connection = manager != nullptr ? manager->GetConnection(connect) : nullptr;
    if (connection == nullptr) return;
  }
  CAdmOlapFormatsDlg dialog(database, connection, main);
  if (!dialog.LoadFormats()) return;
  EndWait(wait);
  dialog.DoModal();
}

void AdmOlapUserAccess(PelMainFrame* main, void* item, KvlWaitCallBackData* wait) {
  // The OLAP databases node or one of its definitions: the data source is what counts.
  KvlDatasource datasource;
  if (auto* node = dynamic_cast<KvlDataClassListItem*>(static_cast<KvlListItem*>(item)))
    node->GetDatasource(datasource);
  else if (auto* database = dynamic_cast<KvlDataListItem*>(static_cast<KvlListItem*>(item)))
    database->GetDatasource(datasource);
  else
    return;
  CAdmOlapUserAccessDlg dialog(datasource, main);
  if (!dialog.LoadPermissions()) return;
  EndWait(wait);
  dialog.DoModal();
}

void AdmOlapInstallEntries() {
  PelEntryPoints& entries = PelEntries();
  entries.olapAddDatabases = &AdmOlapAddDatabases;
  entries.olapEditDatabase = &AdmOlapEditDatabase;
  entries.olapDeleteDatabases = &AdmOlapDeleteDatabases;
  entries.olapDatabaseFormats = &AdmOlapDatabaseFormats;
  entries.olapUserAccess = &AdmOlapUserAccess;
}
