/*
 * Opens the profile dialogs behind the console's entry table. Each function builds its dialog,
 * loads it while the caller's wait is showing, ends that wait and then runs the dialog modally.
 * Changing and promoting go no further when the profile can't be loaded, and promoting may first
 * ask about the user's present group. AdmPrfInstallEntries has to run before the explorer or main
 * frame can reach these functions through the table.
 */
#include "AdmPrfEntries.h"

#include "AdmPrfTexts.h"
#include "CAdmPrfDeleteDlg.h"
#include "CAdmPrfEditSheet.h"
#include "CAdmPrfGroupMembersDlg.h"
#include "CAdmPrfQuickSheets.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlProfileInfoManager.h>
#include <KvlProfileList.h>
#include <KvlWaitCallBackData.h>
#include <PelEntryPoints.h>
#include <PelMainFrame.h>

#include <mfc/KvHooks.h>

namespace {

// Callers may pass no wait at all.
void EndWait(KvlWaitCallBackData* wait) {
  if (wait != nullptr) wait->EndWait();
}

// Without a profile the message is still shown, with an empty name in place of %1.
void NotFound(KvlListItem* profile) {
  const QString name = profile != nullptr ? KvToQString(AdmPrfItemName(profile)) : QString();
  const QString text = KvResources::LoadString(kAdmPrfNotFound).replace(QLatin1String("%1"), name);
  AfxMessageBox(KvToCString(text), MB_OK | MB_ICONEXCLAMATION);
}

void Create(UINT caption, BOOL group, PelMainFrame* parent, KvlDatasourceListItem* item, KvlListItem* model,
            KvlWaitCallBackData* wait) {
  // The last two flags say that the profile neither exists yet nor is being promoted. A model that
  // is missing or not a profile item reaches LoadProfile as null.
  CAdmPrfEditSheet sheet(caption, parent, group, FALSE, FALSE);
  sheet.LoadProfile(item, dynamic_cast<KvlProfileListItem*>(model), nullptr);
  EndWait(wait);
  sheet.DoModal();
}

// The user's group as the host has it now, or empty.
CString CurrentGroup(KvlDatasourceListItem* item, const CString& user) {
  // Asks the host through the profile info manager instead of trusting the list item, which may be
  // older. The result is requested under a list name made from connection and user, then looked up
  // again by user.
  KvlDatasource datasource;
  item->GetDatasource(datasource);
  CString listName;
  KvlProfileInfoManager* info = KvlProfileInfoManager::GetObjectA();
  KvlProfileInfoManager::GenerateListName(datasource.GetConnectionName(), user, listName);
  info->GetResultData(datasource, listName, 1, nullptr);
  KvlProfileInfoList* list = info->FindProfile(datasource, user);
  CString group;
  // Reads the field of the entry that FindProfile has just found; if the user is missing, group
  // stays empty.
  if (list != nullptr && list->FindProfile(user)) list->GetField(12, group);
  // Trailing blanks would otherwise count as part of the name.
  group.TrimRight();
  return group;
}

}  // namespace

void AdmCreateUserProfile(PelMainFrame* parent, KvlDatasourceListItem* item, KvlListItem* model,
                          KvlWaitCallBackData* wait) {
  Create(kAdmPrfNewUserCaption, FALSE, parent, item, model, wait);
}

void AdmCreateGroupProfile(PelMainFrame* parent, KvlDatasourceListItem* item, KvlListItem* model,
                           KvlWaitCallBackData* wait) {
  Create(kAdmPrfNewGroupCaption, TRUE, parent, item, model, wait);
}

void AdmChangeProfile(PelMainFrame* parent, KvlDatasourceListItem* item, KvlListItem* profile,
                      KvlWaitCallBackData* wait) {
  // The class of the list item decides whether the sheet edits a group or a user.
  const BOOL group = dynamic_cast<KvlGroupProfileListItem*>(profile) != nullptr;
  CAdmPrfEditSheet sheet(kAdmPrfChangeCaption, parent, group, TRUE, FALSE);
  if (!sheet.LoadProfile(item, dynamic_cast<KvlProfileListItem*>(profile), nullptr)) {
    NotFound(profile);
    return;
  }
  EndWait(wait);
  sheet.DoModal();
}

void AdmPromoteUserToGroup(PelMainFrame* parent, KvlDatasourceListItem* item, KvlListItem* user,
                           KvlWaitCallBackData* wait) {
  const CString group = CurrentGroup(item, AdmPrfItemName(user));
  // Asked before the sheet is loaded, because promotion takes the user out of this group: the
  // command builder sends GRPPRF(*NONE) when the group is left unchanged. Answering No ends here
  // with nothing opened.
  if (!AdmPrfIsNoGroup(group)) {
    const QString question =
        KvResources::LoadString(kAdmPrfPromoteInGroup).replace(QLatin1String("%1"), KvToQString(group));
    if (AfxMessageBox(KvToCString(question), MB_YESNO | MB_ICONQUESTION) == IDNO) return;
  }
  // The three flags mean a group, an existing profile and a promotion, so the command built later
  // changes the profile and does not create one.
  CAdmPrfEditSheet sheet(kAdmPrfPromoteCaption, parent, TRUE, TRUE, TRUE);
  if (!sheet.LoadProfile(item, dynamic_cast<KvlProfileListItem*>(user), nullptr)) {
    NotFound(user);
    return;
  }
  EndWait(wait);
  sheet.DoModal();
}

void AdmDeleteProfiles(PelMainFrame* parent, KvlDatasourceListItem* item, const KvlListItemArray& profiles,
                       KvlWaitCallBackData* wait) {
  CAdmPrfDeleteDlg dialog(parent);
  dialog.Init(item, profiles);
  // Init has taken in the whole selection by now; the wait must end before DoModal, which returns
  // only when the user closes the dialog.
  EndWait(wait);
  dialog.DoModal();
}

void AdmManageGroupMembers(PelMainFrame* parent, KvlDatasourceListItem* item, const KvlListItemArray& profiles,
                           KvlWaitCallBackData* wait) {
  CAdmPrfGroupMembersDlg dialog(parent);
  dialog.Init(item, profiles);
  EndWait(wait);
  dialog.DoModal();
}

// Overwrites whatever these slots held. After the table is reset, as the OLAP test fixture does
// between tests, this must be called again.
void AdmPrfInstallEntries() {
  PelEntryPoints& entries = PelEntries();
  entries.createUserProfile = &AdmCreateUserProfile;
  entries.createGroupProfile = &AdmCreateGroupProfile;
  entries.changeProfile = &AdmChangeProfile;
  // The slot named copyProfile runs the promotion to a group, so a caller that uses it does not
  // get a copy.
  entries.copyProfile = &AdmPromoteUserToGroup;
  entries.deleteProfiles = &AdmDeleteProfiles;
  entries.manageGroupMembers = &AdmManageGroupMembers;
  // Captures nothing, so it can be stored like the plain functions above.
  entries.quickProfileSheet = [](PelMainFrame* main, KvlDatasourceListItem* item, int kind) {
    AdmRunQuickProfileSheet(main, item, kind);
  };
}
