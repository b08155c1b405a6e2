/*
 * Fills list controls from the catalog managers, one function for each kind of object. Each
 * function puts its own manager call into a lambda and hands it to LoadList, which does the common
 * work around it: registering the list's clean-up, stopping the drawing, fetching and showing the
 * items. When a wait window is asked for, the manager learns of the list control, and the clean-up
 * must be in place before that happens.
 */
#include "PelListLoad.h"

#include <KvlApplicationManager.h>
#include <KvlColumnManager.h>
#include <KvlDataListItem.h>
#include <KvlDatasource.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlOwnerManager.h>
#include <KvlProfileManager.h>
#include <KvlTableManager.h>
#include <KvWnd.h>
#include <KvlWinApp.h>

#include <QByteArray>
#include <QObject>

#include <typeinfo>

namespace {

// The catalog list keeps the wait window to tell it of changes: a list
// control that goes must leave it, or the next notice reaches freed memory.
template <class Manager>
void ForgetWhenGone(KvlListCtrl& list) {
  // The manager's type is part of the property name, so a list used with two managers is hooked to
  // each of them, but only once however often it is loaded.
  const QByteArray property = QByteArray("pelRegistered_") + typeid(Manager).name();
  if (list.property(property.constData()).toBool()) return;
  list.setProperty(property.constData(), true);
  // Fetched now and captured as a pointer: when destroyed is emitted, the list's own part of the
  // object has already been torn down and can no longer be asked.
  CWnd* window = KvWnd(&list);
  QObject::connect(&list, &QObject::destroyed, [window] {
    // The list may outlive the manager, in which case there is nothing to leave.
    if (Manager::m_Self != nullptr) Manager::m_Self->UnregisterControl(window);
  });
}

// Drawing off and the wait cursor while fetch fills items; then the list
// shows them (only the manageable ones when asked).
template <class Manager, class Fetch>
int LoadList(KvlListCtrl& list, BOOL manageableOnly, BOOL waitWindow, Fetch fetch) {
  // Comes before the fetch, because the fetch passes the window to the manager.
  if (waitWindow) ForgetWhenGone<Manager>(list);
  list.setUpdatesEnabled(false);
  KvlWinApp::App()->BeginWaitCursor();
  KvlListItemArray items;
  const int found = fetch(items);
  if (found && !manageableOnly) {
    KvlListLoadNewItems(list, items, nullptr, TRUE);
  } else if (found) {
    list.Model()->Clear();  // the rows only: the catalog list owns its items
    for (int i = 0; i < items.GetSize(); ++i) {
      // Items of another type give a null pointer and are left out, as are those for which
      // IsManageAllowed returns anything but 1. If none remain, the list is empty but the result
      // is still 1.
      auto* item = dynamic_cast<KvlDataListItem*>(items[i]);
      if (item != nullptr && item->IsManageAllowed() == 1) KvlListInsertItem(list, item, list.GetItemCount(), TRUE);
    }
  }
  KvlWinApp::App()->EndWaitCursor();
  list.setUpdatesEnabled(true);
  list.viewport()->update();
  // Whatever nonzero value the manager returns becomes 1.
  return found ? 1 : 0;
}

// Must get the same waitWindow flag as LoadList: a window given to the manager without
// ForgetWhenGone would stay known there after the list is gone.
CWnd* WaitWindow(KvlListCtrl& list, BOOL waitWindow) { return waitWindow ? KvWnd(&list) : nullptr; }

}  // namespace

int PelListLoadLibraries(KvlListCtrl& list, KvlDatasource& datasource, const char* filter, int refresh,
                         BOOL manageableOnly, BOOL waitWindow) {
  CString name;
  KvlOwnerManager::GenerateListName(datasource.GetConnectionName(), filter, name);
  // The lambda captures by reference, which works because LoadList runs it before returning, while
  // name and the arguments still live.
  return LoadList<KvlOwnerManager>(list, manageableOnly, waitWindow, [&](KvlListItemArray& items) {
    return KvlOwnerManager::GetObjectA()->GetListItems(datasource, name, refresh, items, 2,
                                                        WaitWindow(list, waitWindow), nullptr);
  });
}

int PelListLoadTables(KvlListCtrl& list, KvlDatasource& datasource, const char* library, const char* filter,
                      int refresh, BOOL manageableOnly, BOOL waitWindow) {
  CString name;
  // The library goes into the list name together with the filter, so the manager's call needs only
  // the name.
  KvlTableManager::GenerateListName(datasource.GetConnectionName(), library, filter, nullptr, name);
  return LoadList<KvlTableManager>(list, manageableOnly, waitWindow, [&](KvlListItemArray& items) {
    return KvlTableManager::GetObjectA()->GetListItems(datasource, name, refresh, items, 2,
                                                        WaitWindow(list, waitWindow), nullptr);
  });
}

int PelListLoadColumns(KvlListCtrl& list, KvlDatasource& datasource, const char* library, const char* table,
                       const char* filter, int refresh, BOOL manageableOnly, BOOL waitWindow) {
  CString name;
  // Library, table and filter together form the name under which the columns are fetched.
  KvlColumnManager::GenerateListName(datasource.GetConnectionName(), library, table, filter, name);
  return LoadList<KvlColumnManager>(list, manageableOnly, waitWindow, [&](KvlListItemArray& items) {
    return KvlColumnManager::GetObjectA()->GetListItems(datasource, name, refresh, items, 2,
                                                         WaitWindow(list, waitWindow), nullptr);
  });
}

int PelListLoadApplications(KvlListCtrl& list, KvlDatasource& datasource, const char* parentGroup, int refresh,
                            BOOL manageableOnly, BOOL waitWindow) {
  CString name;
  // The name depends on the connection alone; parentGroup is not part of it and goes to
  // GetListItems separately.
  KvlApplicationManager::GenerateListName(datasource.GetConnectionName(), "*ALL", "*USER", name);
  return LoadList<KvlApplicationManager>(list, manageableOnly, waitWindow, [&](KvlListItemArray& items) {
    return KvlApplicationManager::GetObjectA()->GetListItems(datasource, name, parentGroup, refresh, items, 2,
                                                              WaitWindow(list, waitWindow), nullptr);
  });
}

int PelListLoadProfiles(KvlListCtrl& list, KvlDatasource& datasource, const char* group, int kind, int refresh,
                        BOOL waitWindow) {
  // No list name is generated here: group and kind go straight to the manager, and the FALSE
  // switches off the manageable-only filter.
  return LoadList<KvlProfileManager>(list, FALSE, waitWindow, [&](KvlListItemArray& items) {
    return KvlProfileManager::GetObjectA()->GetListItems(datasource, group, kind, nullptr, refresh, items, 2,
                                                          WaitWindow(list, waitWindow), nullptr);
  });
}
