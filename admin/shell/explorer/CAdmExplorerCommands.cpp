// The explorer's commands on the selected catalog objects: the editors, the
// favourites, the profile hooks and the server dialogs, each with its
// authority and host-version gate.
#include "CAdmExplorerFrame.h"

#include "PelConnect.h"
#include "PelEntryPoints.h"
#include "PelFavoriteChooserDlg.h"
#include "PelFolianServerDlg.h"
#include "PelMainFrame.h"
#include "PelProfile.h"
#include "PelPropsSheets.h"
#include "PelTexts.h"

#include <KvResourceModule.h>
#include <KvWnd.h>
#include <KvlApplicationList.h>
#include <KvlDataClassListItem.h>
#include <KvlDataClassManager.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlFolianServerList.h>
#include <KvlProfileList.h>
#include <KvlTableListItem.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using Kinds = std::vector<UINT>;

// Values of GetResource() for list items. The security command sorts a selection into these first
// four groups and opens one editor for each group in use.
const Kinds kLibraryKinds = {16908, 16934};
const Kinds kTableKinds = {16913, 16914, 16915, 16956, 16935, 16936, 16937, 16957};
const Kinds kColumnKinds = {16909};
const Kinds kApplicationKinds = {75, 16921, 16922, 16923, 16924, 16925, 16926, 16927, 16928,
                                 16929, 16930, 16942, 16943, 16958, 16959, 16960, 16988};
// Joins the four groups above. Constants of one source file are initialized in order of
// definition, so this has to stay below them.
const Kinds kSecurityKinds = [] {
  Kinds all;
  for (const Kinds* group : {&kLibraryKinds, &kTableKinds, &kColumnKinds, &kApplicationKinds})
    all.insert(all.end(), group->begin(), group->end());
  return all;
}();
// The table kinds without 16936.
const Kinds kRowSecurityKinds = {16913, 16914, 16915, 16956, 16935, 16937, 16957};
// Library and column kinds, and the table kinds without 16914 and 16936.
const Kinds kAliasKinds = {16908, 16913, 16915, 16956, 16909, 16934, 16935, 16937, 16957};
const Kinds kResourceKinds = {16925, 16926};
const Kinds kAddFavoriteKinds = {16919, 16908, 16913};
const Kinds kRemoveFavoriteKinds = {16934, 16935};
const Kinds kUserLibrariesKinds = {16932};
const Kinds kPhysicalTableKinds = {16913, 16914, 16915, 16956};
const Kinds kReportServersKinds = {76};
// An empty list, passed along with a runtime class that does the restricting instead.
const Kinds kAnyKind;

bool InKinds(const Kinds& kinds, UINT kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

void Message(UINT id) { AfxMessageBox(id, MB_OK); }

// The string resource serves as the format, so it must hold one %s for the argument.
void MessageWith(UINT id, const CString& argument) {
  CString text;
  text.Format(KvResources::LoadString(id).toUtf8().constData(), static_cast<const char*>(argument));
  AfxMessageBox(text, MB_OK);
}

// Accepts null and sources that are not connected, and answers false for both; IsSecAdmin is asked
// of a connected source alone.
bool SecurityAdministrator(KvlDatasourceListItem* item) {
  return item != nullptr && PelIsConnectedKind(item->GetResource()) && item->IsSecAdmin();
}

}  // namespace

// "4.3" gives 4 and 3, and "4.125" gives 4 and 12 because reading stops after two digits. "4.",
// ".3" and "4.1.2" are refused. The outputs may already be changed when the result is false.
bool PelParseDbmsVersion(const char* text, int& major, int& minor) {
  // "major.minor": the digits before the first "." and the (at most two)
  // characters after it, read only within the text.
  const char* dot = std::strchr(text, '.');
  if (dot == nullptr || dot == text) return false;
  major = 0;
  for (const char* c = text; c < dot; ++c) {
    // The bound is tested before multiplying, so the number stays at or below 1000009 and cannot
    // overflow. The cast matters because isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(*c)) || major > 100000) return false;
    major = major * 10 + (*c - '0');
  }
  minor = 0;
  int digits = 0;
  for (const char* c = dot + 1; *c != '\0' && digits < 2; ++c, ++digits) {
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    minor = minor * 10 + (*c - '0');
  }
  return digits > 0;
}

// Allowed from version 4.3 on: "4.2" fails, "4.10" and "5.0" pass. A source without the variable
// is judged by its security manager support instead, while a version that cannot be parsed is
// refused.
bool CAdmExplorerFrame::MemberAliasesAllowed(KvlDatasourceListItem* item) {
  CString version;
  if (!item->GetVariable("DBMSVER", version)) return item->IsSecurityManagerAllowed() != 0;
  int major = 0, minor = 0;
  if (!PelParseDbmsVersion(version, major, minor)) return false;
  return major > 4 || (major == 4 && minor >= 3);
}

// Tells the user why when it refuses, so callers just return. The version is tested before the
// authorities, any one of which is enough.
bool CAdmExplorerFrame::CanEditReportServers(KvlDatasourceListItem* item) {
  if (item->GetHostVersion() < 6.7) {
    Message(15930);
    return false;
  }
  if (item->IsAllObj() || item->IsDataAdmin() || item->CanManageQuery() || item->CanManageReportDesigner()) return true;
  Message(15931);
  return false;
}

// Expects the caller to have called BeginBusy. On failure it ends that busy state itself, so the
// caller must return without a second EndBusy.
bool CAdmExplorerFrame::ConnectFirst(KvlDatasourceListItem* item) {
  if (PelIsConnectedKind(item->GetResource())) return true;
  SetStatusTextId(kPelConnecting);
  if (ConnectItem(item)) return true;
  EndBusy();
  return false;
}

// Returns 1 for enabled, 0 for disabled and -1 for a command that is not handled here;
// OnObjectCommand relies on the -1 to pass a command on.
int CAdmExplorerFrame::OnUpdateObjectCommand(UINT id) {
  KvlDatasourceListItem* source = GetCurrentDatasourceItem();
  const PelEntryPoints& entries = PelEntries();
  const auto one = [this](const CRuntimeClass* runtimeClass) {
    return IsSelectionValid(TRUE, runtimeClass, kAnyKind, FALSE) != 0;
  };
  // True implies that source is not null, so conditions guarded by it may use source.
  const bool security = source != nullptr && source->IsSecurityManagerAllowed();
  const bool connected = source != nullptr && PelIsConnectedKind(source->GetResource());
  switch (id) {
    case 15857: return security && IsSelectionValid(FALSE, nullptr, kSecurityKinds, TRUE);
    case 15860: return security && IsSelectionValid(FALSE, nullptr, kRowSecurityKinds, TRUE);
    case 15858:
      return source != nullptr && source->IsAliasManagerAllowed() && IsSelectionValid(FALSE, nullptr, kAliasKinds, TRUE);
    case 15861:
      return source != nullptr && source->IsResourceManagerAllowed() &&
             IsSelectionValid(TRUE, RUNTIME_CLASS(KvlApplicationListItem), kResourceKinds, TRUE);
    case 15850: return IsSelectionValid(FALSE, nullptr, kAddFavoriteKinds, FALSE);
    case 15859: return IsSelectionValid(FALSE, nullptr, kRemoveFavoriteKinds, FALSE);
    case 15851: return entries.userCollection != nullptr && IsSelectionValid(TRUE, nullptr, kUserLibrariesKinds, FALSE);
    case 15868: return security && IsSelectionValid(TRUE, RUNTIME_CLASS(KvlProfileListItem), kAnyKind, TRUE);
    case 15853:
    case 15854: {
      KvlListItemArray items;
      GetSelectedItems(items);
      // The root by itself is no place for a new profile, though it may be part of a larger
      // selection.
      const bool rootAlone = items.GetSize() == 1 && items[0] == m_root.get();
      return items.GetSize() > 0 && !rootAlone && security && SecurityAdministrator(source);
    }
    case 15881:
      return security && SecurityAdministrator(source) &&
             IsSelectionValid(TRUE, RUNTIME_CLASS(KvlProfileListItem), kAnyKind, TRUE);
    case 15883:
      return security && SecurityAdministrator(source) &&
             IsSelectionValid(TRUE, RUNTIME_CLASS(KvlUserProfileListItem), kAnyKind, TRUE);
    case 15855:
    case 15856:
      return security && SecurityAdministrator(source) &&
             IsSelectionValid(FALSE, RUNTIME_CLASS(KvlProfileListItem), kAnyKind, TRUE);
    case 15879: return entries.serverOptionsSheet != nullptr && one(RUNTIME_CLASS(KvlDatasourceListItem));
    case 15825:
      return entries.dataAdminWizard != nullptr && one(RUNTIME_CLASS(KvlDatasourceListItem)) &&
             (!connected || PelIsServerAdministrator(source));
    case 15867:
      return entries.catalogCleanup != nullptr && one(RUNTIME_CLASS(KvlDatasourceListItem)) &&
             (!connected || source->IsAllObj());
    case 15894:
    case 18002: {
      const double least = id == 15894 ? 6.7 : 6.8;
      const auto entry = id == 15894 ? entries.statementAudit : entries.jdbcMapping;
      return entry != nullptr && one(RUNTIME_CLASS(KvlDatasourceListItem)) &&
             (!connected ||
              ((source->IsAllObj() || source->IsDataAdmin()) && source->GetHostVersion() >= least - 1e-9));
    }
    case 18001:
      return entries.memberAliases != nullptr && source != nullptr &&
             IsSelectionValid(TRUE, nullptr, kPhysicalTableKinds, TRUE) && MemberAliasesAllowed(source);
    case 18003: return IsSelectionValid(TRUE, nullptr, kReportServersKinds, FALSE);
    case 18004:
    case 18005: return one(RUNTIME_CLASS(KvlFolianServerListItem));
    case 15849: {
      KvlListItemArray items;
      GetSelectedItems(items);
      return items.GetSize() == 1 && PelHasObjectProperties(items[0]);
    }
    default: return -1;
  }
}

BOOL CAdmExplorerFrame::OnObjectCommand(UINT id) {
  // Turns away unknown ids alone. The conditions of OnUpdateObjectCommand must already hold, since
  // cases below use items[0] and source without testing them.
  if (OnUpdateObjectCommand(id) < 0) return FALSE;
  KvlListItemArray items;
  GetSelectedItems(items);
  KvlDatasourceListItem* source = GetCurrentDatasourceItem();
  PelMainFrame* main = MainFrame();
  switch (id) {
    case 15857: {
      BeginBusy();
      SetStatusTextId(15027);
      KvlListItemArray groups[4];
      const Kinds* kinds[4] = {&kLibraryKinds, &kTableKinds, &kColumnKinds, &kApplicationKinds};
      for (int i = 0; i < items.GetSize(); ++i) {
        const UINT kind = items[i]->GetResource();
        // Ends as the index of the first group holding the kind, 2 for 16909, or as 4 when none
        // does. Such an item is reported by its number and skipped, and the others still open.
        int group = 0;
        while (group < 4 && !InKinds(*kinds[group], kind)) ++group;
        if (group == 4) {
          CString number;
          number.Format("%u", kind);
          MessageWith(3032, number);
          continue;
        }
        groups[group].Add(items[i]);
      }
      // Two libraries and three tables selected together give two editors, one with each group.
      for (const KvlListItemArray& group : groups)
        if (group.GetSize() > 0) main->OpenSecurityEditor(source, group);
      EndBusy();
      return TRUE;
    }
    case 15860:
      BeginBusy();
      SetStatusTextId(15027);
      main->OpenRowSecurityEditor(source, items);
      EndBusy();
      return TRUE;
    case 15858: {
      BeginBusy();
      SetStatusTextId(15029);
      // The editor takes the objects to list and the ones selected among them. With this setting
      // both are the selection; otherwise the list is the whole level around it.
      if (PelGetEditAliasesForSelectionsOnly()) {
        main->OpenAliasEditor(source, items, items);
      } else {
        KvlListItemArray level;
        if (!m_detailActive) {
          // A selection in the tree has its siblings under the parent node; one in the detail view
          // has them as the rows of the list.
          KvlTreeGetChildren(*m_tree, m_tree->SelectedIndex().parent(), level);
        } else {
          KvlListGetAllListItems(*m_detail->List(), level);
          // The row that leads up a level is no catalog object and must not reach the editor.
          if (level.GetSize() > 0 && level[0] == m_detail->BackupLevelItem()) level.RemoveAt(0);
        }
        main->OpenAliasEditor(source, level, items);
      }
      EndBusy();
      return TRUE;
    }
    case 15861:
      BeginBusy();
      SetStatusTextId(15028);
      main->OpenResourceEditor(source, items[0]);
      EndBusy();
      return TRUE;
    case 15849: PelShowObjectProperties(items[0], this); return TRUE;
    case 15850: AddFavorites(items); return TRUE;
    case 15859: RemoveFavorites(); return TRUE;
    case 15851: ChooseUserLibraries(items[0]); return TRUE;
    case 15868:
    case 15853:
    case 15854:
    case 15881:
    case 15883: {
      BeginBusy();
      SetStatusTextId(15044);
      KvlListItem* first = items.GetSize() > 0 ? items[0] : nullptr;
      if (id == 15868) main->ChangeProfile(source, first, GetWaitCallBackData());
      if (id == 15853) main->CreateUserProfile(source, nullptr, GetWaitCallBackData());
      if (id == 15854) main->CreateGroupProfile(source, nullptr, GetWaitCallBackData());
      // One command serves both profile types: kind 16912 goes to the user variant, any other to
      // the group variant. Unlike the plain create commands, it passes the selected profile along.
      if (id == 15881 && first->GetResource() == 16912) main->CreateUserProfile(source, first, GetWaitCallBackData());
      if (id == 15881 && first->GetResource() != 16912) main->CreateGroupProfile(source, first, GetWaitCallBackData());
      if (id == 15883) main->CopyProfile(source, first, GetWaitCallBackData());
      EndBusy();
      return TRUE;
    }
    case 15855:
      BeginBusy();
      main->ManageGroupMembers(source, items, GetWaitCallBackData());
      EndBusy();
      return TRUE;
    case 15856: DeleteProfiles(); return TRUE;
    default: return RunServerCommand(id, items);
  }
}

// Returns TRUE even when nothing was done, because the command was recognised and must not be
// offered elsewhere. For 18003 the item is not a server, so server is null and the dialog opens
// without one.
BOOL CAdmExplorerFrame::RunReportServerCommand(UINT id, KvlListItem* item) {
  auto* server = dynamic_cast<KvlFolianServerListItem*>(item);
  KvlDatasourceListItem* source = GetCurrentDatasourceItem();
  if (source == nullptr || !CanEditReportServers(source)) return TRUE;
  BeginBusy();
  // The list owns the data source it reads.
  KvlFolianServerList list;
  if (!list.Query(source->GetDatasource())) {
    EndBusy();
    return TRUE;
  }
  bool changed = false;
  if (id == 18005) {
    changed = list.RemoveServer(server) != 0;
    EndBusy();
  } else {
    PelFolianServerDlg dialog(list, this);
    if (server != nullptr) dialog.SetItem(server);
    // The busy state has to end before the modal dialog, which would otherwise run under it.
    EndBusy();
    changed = dialog.DoModal() == IDOK;
  }
  // With no rows, or just the placeholder, there is nothing on show to read again.
  if (changed && m_detail->HasRealRows()) m_detail->Refresh();
  return TRUE;
}

// Report server and member alias commands are dealt with first, since their items are not data
// sources. The others need a connected data source, tested again after connecting.
BOOL CAdmExplorerFrame::RunServerCommand(UINT id, const KvlListItemArray& items) {
  const PelEntryPoints& entries = PelEntries();
  if (id == 18003 || id == 18004 || id == 18005) return RunReportServerCommand(id, items[0]);
  if (id == 18001) {
    auto* table = dynamic_cast<KvlTableListItem*>(items[0]);
    KvlDatasourceListItem* source = GetCurrentDatasourceItem();
    if (table == nullptr) return TRUE;
    BeginBusy();
    KvlListItemArray members;
    table->GetMembers(members, KvWnd(this), 0, GetWaitCallBackData());
    // Aliases by member make sense from two members on; with fewer the user gets a message and no
    // editor.
    if (members.GetSize() < 2) {
      EndBusy();
      Message(15895);
      return TRUE;
    }
    SetStatusTextId(15921);
    CString name;
    table->GetFullName(name);
    EndBusy();
    entries.memberAliases(this, members, name, source);
    return TRUE;
  }
  auto* source = dynamic_cast<KvlDatasourceListItem*>(items[0]);
  if (source == nullptr) return TRUE;
  BeginBusy();
  // ConnectFirst has already ended the busy state when it fails.
  if (!ConnectFirst(source)) return TRUE;
  // The resource number tells connected from unconnected, so the image may have changed by
  // connecting.
  UpdateItemImage(source);
  switch (id) {
    case 15879: {
      SetStatusTextId(3019);
      const BOOL administrator = PelIsServerAdministrator(source);
      EndBusy();
      // Lacking authority does not stop this command: the user is told, and the sheet gets the
      // flag.
      if (!administrator) Message(3031);
      entries.serverOptionsSheet(this, source, administrator);
      return TRUE;
    }
    case 15825:
      // Needed although the menu tests it too: there an unconnected source passes untested.
      if (!PelIsServerAdministrator(source)) {
        EndBusy();
        Message(3033);
        return TRUE;
      }
      SetStatusTextId(3026);
      EndBusy();
      entries.dataAdminWizard(this, source, this);
      return TRUE;
    case 15867:
      if (!source->IsAllObj()) {
        EndBusy();
        Message(3034);
        return TRUE;
      }
      SetStatusTextId(15920);
      EndBusy();
      entries.catalogCleanup(this, source);
      return TRUE;
    default: {
      const bool audit = id == 15894;
      // The default case serves 15894 from 6.7 and 18002 from 6.8, so a 6.7 host allows the first
      // but not the second. The message below then tells missing authority from too old a host.
      const bool recent = source->GetHostVersion() >= (audit ? 6.7 : 6.8) - 1e-9;
      if (recent && (source->IsAllObj() || source->IsDataAdmin())) {
        SetStatusTextId(audit ? 15919 : 15916);
        EndBusy();
        (audit ? entries.statementAudit : entries.jdbcMapping)(this, source);
        return TRUE;
      }
      EndBusy();
      Message(recent ? (audit ? 16004 : 15915) : (audit ? 16005 : 15914));
      return TRUE;
    }
  }
}

// Kinds 16908 and 16913 alone are added at once. One item of another kind sends the whole request
// to the chooser, which starts from the item above the selection.
void CAdmExplorerFrame::AddFavorites(const KvlListItemArray& items) {
  bool plain = true;
  for (int i = 0; i < items.GetSize(); ++i)
    plain = plain && (items[i]->GetResource() == 16908 || items[i]->GetResource() == 16913);
  if (plain) {
    KvlDataClassManager::GetObjectA()->AddFavorite(items, 1);
    return;
  }
  KvlListItem* above = m_detailActive ? m_detail->ShownItem() : m_tree->GetListItem(m_tree->SelectedIndex().parent());
  PelFavoriteChooserDlg chooser(dynamic_cast<KvlDatasourceListItem*>(above), this);
  chooser.DoModal();
}

void CAdmExplorerFrame::ChooseUserLibraries(KvlListItem* collection) {
  auto* item = dynamic_cast<KvlDataClassListItem*>(collection);
  if (item == nullptr) return;
  KvlDatasource datasource;
  item->GetDatasource(datasource);
  CString library;
  KvlDataClassManager::GetObjectA()->GetUserCollection(datasource, library);
  if (PelEntries().userCollection(this, datasource, library) != IDOK) return;
  // The source's nodes are read again with the new collection in them.
  const QModelIndex sourceNode = m_detailActive ? m_tree->SelectedIndex() : m_tree->SelectedIndex().parent();
  if (!sourceNode.isValid()) return;
  // Collapsing and expanding can change the model's rows, and a plain index would not survive
  // that.
  const QPersistentModelIndex node(sourceNode);
  // With the tree active the selection was a child of the source, so its row is kept to select the
  // same position later. With the detail view active the source itself stays selected.
  const int row = m_detailActive ? -1 : m_tree->SelectedIndex().row();
  m_tree->Select(node);
  // The order matters: the old branch is dropped, then the collection is set, then the expansion
  // reads the nodes with it.
  m_tree->CollapseBranch(node, TRUE, TRUE);
  KvlDataClassManager::GetObjectA()->SetUserCollection(datasource, library);
  m_tree->ExpandNode(node);
  if (row >= 0) m_tree->Select(m_tree->Model()->index(row, 0, node));
}
