/*
 * Edits one user or group profile on a set of pages and saves it with a single host command.
 * LoadProfile has to run first: it fills m_profile and finds the cached lists the other methods
 * work on. m_profile holds the accepted values in record beside the edited ones in pages, and Save
 * turns the edits into a command, accepts them once the host has taken it, and passes the result
 * to UpdateCache. Moves of users between groups wait as pending changes in m_pProfileList and are
 * sent by ApplyMembership after the profile command.
 */
#include "CAdmPrfEditSheet.h"

#include "AdmPrfHostMemberships.h"
#include "AdmPrfMemberLists.h"
#include "AdmPrfTexts.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <PelDataListCtrl.h>
#include <KvlDatasourceListItem.h>
#include <KvlProfileInfoManager.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlStatement.h>
#include <KvlWinApp.h>
#include <PelDialog.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>
#include <PelWinApp.h>

#include <mfc/KvHooks.h>

#include <QPushButton>

namespace {

// The information list's current row, edited in place and committed.
class InfoListRow : public AdmPrfInfoRow {
public:
  explicit InfoListRow(KvlProfileInfoList& list) : m_list(list) {}
  CString Get(int column) override {
    CString text;
    m_list.GetField(column, text);
    return text;
  }
  // Edit is called before the first Set only, so several columns change within one edit. Commit
  // must follow the last Set to apply them, and does nothing when there was none.
  void Set(int column, const CString& text) override {
    if (!m_editing) m_list.Edit();
    m_editing = true;
    m_list.SetField(column, text);
  }
  void Commit() {
    if (m_editing) m_list.ApplyChanges(-1);
    m_editing = false;
  }

private:
  // Borrowed, so the row must not outlive the list.
  KvlProfileInfoList& m_list;
  bool m_editing = false;
};

CString Format(UINT id, const CString& arg) {
  return KvToCString(KvResources::LoadString(id).replace(QLatin1String("%1"), KvToQString(arg)));
}

}  // namespace

CAdmPrfEditSheet::CAdmPrfEditSheet(UINT captionId, QWidget* parent, BOOL group, BOOL existing, BOOL promote)
    : PelDataPropertySheet(captionId, parent, 0), m_captionId(captionId) {
  // The modes are set by position, so this order must follow the order of the members in the
  // struct.
  m_profile.modes = {existing, group, FALSE, FALSE, promote};
  AdmPrfCollectSpecials(m_profile.specials);
  const std::vector<AdmPrfField> fields[] = {AdmPrfGeneralFields(), AdmPrfPrivilegesFields(), AdmPrfJobFields(),
                                             AdmPrfLocalFields(), AdmPrfWorkstationFields()};
  // Runs parallel to fields: index 2 pairs the job template with the job fields. The same index is
  // given to the page and is what Page() takes.
  const UINT templates[] = {kAdmPrfGeneralPage, kAdmPrfPrivilegesPage, kAdmPrfJobPage, kAdmPrfLocalPage,
                            kAdmPrfWorkstationPage};
  for (int page = 0; page < 5; ++page) {
    m_pages[page] = std::make_unique<CAdmPrfValuesPage>(templates[page], page, *this, fields[page]);
    AddPage(m_pages[page].get());
  }
  // Exactly one of the two membership pages is created. Other methods therefore test m_members or
  // m_groupPage for null to learn whether they can use it.
  if (group) {
    m_members = std::make_unique<CAdmPrfMembersPage>(*this);
    AddPage(m_members.get());
  } else {
    m_groupPage = std::make_unique<CAdmPrfGroupPage>(*this);
    AddPage(m_groupPage.get());
  }
}

CAdmPrfEditSheet::~CAdmPrfEditSheet() = default;

// The pointers are borrowed from the sheet's unique_ptr members, in the order the pages were
// added.
std::vector<CAdmPrfBasePage*> CAdmPrfEditSheet::Pages() const {
  std::vector<CAdmPrfBasePage*> pages;
  for (const auto& page : m_pages) pages.push_back(page.get());
  if (m_members != nullptr) pages.push_back(m_members.get());
  if (m_groupPage != nullptr) pages.push_back(m_groupPage.get());
  return pages;
}

// Without a data source item the answer is FALSE, which makes the sheet read-only.
BOOL CAdmPrfEditSheet::IsSecAdmin() const {
  return m_pDatasourceItem != nullptr && m_pDatasourceItem->IsSecAdmin();
}

// Everything but "No", in any case, shows the fields; a missing setting counts as "No".
BOOL CAdmPrfEditSheet::ShowPasswordFields() const {
  return KvlWinApp::App()->GetProfileString(kPelPreferences, "ShowPasswordFields", "No").CompareNoCase("No") != 0;
}

void CAdmPrfEditSheet::SetProfileName(const CString& name) {
  m_profile.SetProfileName(name);
  for (CAdmPrfBasePage* page : Pages()) page->m_strName = name;
  UpdateOkButton();
}

// A null profile means one that the cache does not list, either new or known by name alone. A
// FALSE return does not restore the earlier state: the name, the group lists and the list pointers
// have been replaced by then.
BOOL CAdmPrfEditSheet::LoadProfile(KvlDatasourceListItem* datasourceItem, KvlProfileListItem* profile,
                                   const char* name) {
  // A null item keeps the one from an earlier call, so a reload need not pass it again.
  if (datasourceItem != nullptr) m_pDatasourceItem = datasourceItem;
  m_profile.supplementalRead.RemoveAll();
  m_profile.supplementalEdited.RemoveAll();
  m_membersRead.RemoveAll();
  if (m_pDatasourceItem != nullptr)
    m_pDatasourceItem->GetDatasource(m_datasource);
  else if (profile != nullptr)
    profile->GetDatasource(m_datasource);
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  if (profile == nullptr) {
    // Makes UpdateCache add the profile to the cache after a save, even if it already exists on
    // the host.
    m_profile.modes.newToCache = TRUE;
    // With no usable name the lookup below runs under '*NEW', quotes included.
    m_profile.name = name != nullptr && *name != '\0' ? CString(name) : CString("'*NEW'");
  } else {
    m_profile.name = AdmPrfItemName(profile);
    CStringArray groups;
    if (auto* user = dynamic_cast<KvlUserProfileListItem*>(profile)) user->GetSupplementalGroups(groups);
    for (int i = 0; i < groups.GetSize(); ++i)
      if (KvlListItem* group = manager->FindProfile(m_datasource, groups[i])) m_profile.supplementalRead.Add(group);
    // The pages edit a list of their own, so supplementalRead still shows what was loaded.
    m_profile.supplementalEdited.Copy(m_profile.supplementalRead);
    // A profile being promoted is still a user here, so there are no members to read.
    if (m_profile.modes.group && !m_profile.modes.promote)
      manager->GetAllUsersInGroup(m_datasource, m_profile.name, 0, m_membersRead, 2);
  }
  m_availableGroups.RemoveAll();
  if (!m_profile.modes.group) manager->GetAllGroups(m_datasource, 0, m_availableGroups, 2);
  m_pProfileList = manager->GetProfileList(m_datasource);
  CString listName;
  KvlProfileInfoManager* info = KvlProfileInfoManager::GetObjectA();
  KvlProfileInfoManager::GenerateListName(m_datasource.GetConnectionName(), m_profile.name, listName);
  info->GetResultData(m_datasource, listName, 1, nullptr);
  m_pInfoList = info->FindProfile(m_datasource, m_profile.name);
  if (m_pInfoList == nullptr || !m_pInfoList->FindProfile(m_profile.name)) return FALSE;
  InfoListRow row(*m_pInfoList);
  m_profile.LoadRecord(row);
  // Applies whatever LoadRecord has set in the row; without this the edit would stay open.
  row.Commit();
  if (m_members != nullptr && !m_profile.modes.templ) {
    m_members->m_members.Copy(m_membersRead);
    if (m_members->IsInitialized()) m_members->ShowMembers();
  }
  if (m_groupPage != nullptr && m_groupPage->IsInitialized()) m_groupPage->ShowSupplemental();
  SetProfileName(m_profile.name);
  // A page whose window does not exist yet has no controls to fill.
  for (CAdmPrfBasePage* page : Pages())
    if (page->IsInitialized()) page->UpdateData(FALSE);
  if (!IsSecAdmin()) AfxMessageBox(kAdmPrfNotSecurityAdmin, MB_OK | MB_ICONINFORMATION);
  return TRUE;
}

CString CAdmPrfEditSheet::Title(UINT captionId) const {
  CString datasource;
  m_datasource.GetDatasourceName(datasource);
  // The part from the first semicolon on is cut: "SYS1;LIB" is shown as "SYS1".
  const int semicolon = datasource.Find(';');
  if (semicolon >= 0) datasource = datasource.Left(semicolon);
  return KvToCString(KvResources::LoadString(captionId)) + " - " + datasource;
}

BOOL CAdmPrfEditSheet::OnInitDialog() {
  const BOOL result = PelDataPropertySheet::OnInitDialog();
  setWindowTitle(KvToQString(Title(IsSecAdmin() ? m_captionId : kAdmPrfReadOnlyCaption)));
  PelSheetRemoveApplyButton(this);
  GetDlgItem<QPushButton>(IDOK)->setText(KvResources::LoadString(kAdmPrfSaveText));
  GetDlgItem<QPushButton>(IDCANCEL)->setText(KvResources::LoadString(kAdmPrfCloseText));
  // LoadProfile may have run before the button existed, when UpdateOkButton returns without doing
  // anything, so the state is set again here.
  UpdateOkButton();
  return result;
}

void CAdmPrfEditSheet::UpdateOkButton() {
  auto* save = GetDlgItem<QPushButton>(IDOK);
  if (save == nullptr) return;
  // A promotion is itself a change to save, even when no field was edited.
  const bool pending = m_profile.modes.promote || m_profile.IsModified();
  save->setEnabled(pending && IsSecAdmin());
}

BOOL CAdmPrfEditSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // OK is handled without calling the base class, so saving leaves the sheet open.
  if (wParam == IDOK) {
    OnSave();
    return TRUE;
  }
  if (wParam == IDCANCEL) {
    if (QueryClose()) done(IDCANCEL);
    return TRUE;
  }
  return PelDataPropertySheet::OnCommand(wParam, lParam);
}

void CAdmPrfEditSheet::OnSave() {
  auto* page = dynamic_cast<CPropertyPage*>(GetActivePage());
  // UpdateData brings the active page's controls into the profile first. If it refuses the input,
  // nothing is saved.
  if (page == nullptr || page->UpdateData(TRUE)) Save();
  if (m_members != nullptr && page == m_members.get()) {
    m_members->EnableChooseGroup();
    m_members->MemberList().viewport()->update();
    m_members->OtherList().viewport()->update();
  }
}

// Only Cancel, or a save that did not fully succeed, keeps the sheet open. A user who may not save
// is told that the changes are lost instead of being asked.
BOOL CAdmPrfEditSheet::QueryClose() {
  if (!m_profile.IsModified()) return TRUE;
  if (!IsSecAdmin()) {
    AfxMessageBox(kAdmPrfChangesDropped, MB_OK | MB_ICONINFORMATION);
    DropMembership();
    return TRUE;
  }
  const int answer = AfxMessageBox(kAdmPrfCloseQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return FALSE;
  if (answer == IDNO) {
    DropMembership();
    return TRUE;
  }
  return Save();
}

// Users moved in before the new group had its name (or under another name)
// are moved to the name it was saved under; those already there stay as they are.
void CAdmPrfEditSheet::MoveMembersInto(const CString& group) {
  if (m_members == nullptr || !m_members->IsInitialized()) return;
  KvlListItemArray moving;
  for (int i = 0; i < m_members->m_members.GetSize(); ++i) {
    auto* user = dynamic_cast<KvlProfileListItem*>(m_members->m_members[i]);
    CString current = user != nullptr ? user->GetGroup() : CString();
    // Blanks at the end of the cached group would hide a match: "SALES   " must count as already
    // in SALES, while a user in OPS is moved.
    current.TrimRight();
    if (user != nullptr && current.CompareNoCase(group) != 0) moving.Add(user);
  }
  if (moving.GetSize() > 0) KvlProfileManager::GetObjectA()->MoveUsers(m_datasource, moving, group);
}

// The pending moves sit in the profile list that comes from the manager, not in the sheet, so they
// would remain there after closing unless removed here.
void CAdmPrfEditSheet::DropMembership() {
  if (m_pProfileList != nullptr && m_pProfileList->IsModified()) m_pProfileList->RemoveChanges(-1L);
  m_profile.membershipPending = FALSE;
}

// The caller must pass both counts as 0, because settled rows are added to them when the page has
// its window.
BOOL CAdmPrfEditSheet::ApplyMembership(int& memberCount, int& otherCount) {
  BOOL result = TRUE;
  if (m_pProfileList != nullptr && m_pProfileList->IsModified()) {
    result = m_pProfileList->UpdateMembers();
    if (m_members != nullptr) m_membersRead.Copy(m_members->m_members);
  }
  // Changes still in the list after UpdateMembers were not carried out, so the profile goes on
  // counting them as pending.
  m_profile.membershipPending = m_pProfileList != nullptr && m_pProfileList->IsModified();
  if (m_members == nullptr || !m_members->IsInitialized()) {
    memberCount = m_membersRead.GetSize();
    // Tells UpdateCache to leave the other group's count alone.
    otherCount = -1;
    return result;
  }
  memberCount += AdmPrfSettledRows(m_members->MemberList());
  otherCount += AdmPrfSettledRows(m_members->OtherList());
  return result;
}

// A missing connection or a failed read counts as a mismatch, so Save refuses rather than
// overwrite groups it could not check. Demo data has no host to compare with.
BOOL CAdmPrfEditSheet::MembershipsAsShown() {
  if (m_datasource.IsKestrovaDemoDatasource()) return TRUE;
  KvlDatabase* database = m_datasource.GetConnection()->GetConnectionObject();
  AdmPrfMemberships host;
  return database != nullptr && AdmPrfReadMemberships(*database, m_profile.name, host) &&
         AdmPrfMembershipsAsRead(host, m_profile);
}

BOOL CAdmPrfEditSheet::Execute(const CString& command, CStringArray& messages) {
  // An empty command is a success, which lets Save go on to the membership moves when the profile
  // itself needs no command.
  if (command.IsEmpty() || m_datasource.IsKestrovaDemoDatasource()) return TRUE;
  KvlDatabase* database = m_datasource.GetConnection()->GetConnectionObject();
  if (database == nullptr) return FALSE;
  KvlStatement statement(*database);
  const BOOL done = statement.AllocateStatement() && statement.ExecuteDirect(command);
  // Added to the list and not copied over it, since Save puts the membership errors behind these.
  messages.Append(statement.m_strErrors);
  return done;
}

void CAdmPrfEditSheet::AdjustCount(const char* group, int by) {
  const CString name = AdmPrfIsNoGroup(group) ? CString("*PUBLIC") : CString(group);
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  const int count = manager->GetGroupMemberCount(m_datasource, name);
  // A negative count means there is no number to adjust. Otherwise the result stops at 0, so 0
  // lowered by 1 stays 0.
  if (count < 0) return;
  CString text;
  text.Format("%d", count + by < 0 ? 0 : count + by);
  manager->SetGroupMemberCount(m_datasource, name, text);
}

// The cached profile list takes what the host now holds.
void CAdmPrfEditSheet::UpdateCache(const CString& oldGroup, BOOL groupIsUser, int memberCount, int otherCount) {
  // Save has already accepted the page values, so record holds the new group and the previous one
  // has to come in as oldGroup.
  AdmPrfProfile& p = m_profile;
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  const CString& text = p.record[kPrfText];
  const bool create = !p.modes.existing;
  if (p.modes.group) {
    const int hasPassword = p.record[kPrfPassword].CompareNoCase("*NONE") != 0;
    CString count;
    count.Format("%d", memberCount);
    // A promoted user leaves *ALLUSERS and its old group but stays one profile, so *ALLPROFILES
    // does not move. Clearing promote and switching the caption make the next save an ordinary
    // change.
    if (!create && !p.modes.newToCache && p.modes.promote) {
      manager->PromoteUserToGroup(m_datasource, p.name, text, hasPassword, count);
      AdjustCount("*ALLUSERS", -1);
      AdjustCount(oldGroup, -1);
      p.modes.promote = FALSE;
      m_captionId = kAdmPrfChangeCaption;
      setWindowTitle(KvToQString(Title(m_captionId)));
    } else if (!create && !p.modes.newToCache) {
      manager->ChangeGroup(m_datasource, p.name, text, count);
    } else {
      manager->AddGroup(m_datasource, p.name, text, hasPassword, count);
    }
    // Zero or more is reported only when the Members page has its window, so m_members can be used
    // here.
    if (otherCount >= 0) {
      CString others;
      others.Format("%d", otherCount);
      const CString other = KvToCString(m_members->GetDlgItemText(CAdmPrfMembersPage::IDC_OTHER_GROUP));
      manager->SetGroupMemberCount(m_datasource, other, others);
    }
    if (create) AdjustCount("*ALLPROFILES", 1);
    return;
  }
  const CString& group = p.record[kPrfGroup];
  // The user picked as group becomes a group with 0 members. This must come before the counts
  // below, which then raise it to 1 for the profile just saved.
  if (groupIsUser) {
    manager->PromoteUserToGroup(m_datasource, group, group, 1, "0");
    AdjustCount("*ALLUSERS", -1);
    AdjustCount("*PUBLIC", -1);
  }
  CStringArray names;
  for (int i = 0; i < p.supplementalRead.GetSize(); ++i) names.Add(AdmPrfItemName(p.supplementalRead.GetAt(i)));
  if (create || p.modes.newToCache)
    manager->AddUser(m_datasource, p.name, text, group, names);
  else
    manager->ChangeUser(m_datasource, p.name, text, group, names);
  if (create) {
    AdjustCount(group, 1);
    AdjustCount("*ALLPROFILES", 1);
    AdjustCount("*ALLUSERS", 1);
  } else if (AdmPrfGroupChanged(oldGroup, group)) {
    AdjustCount(oldGroup, -1);
    AdjustCount(group, 1);
  }
}

// All questions and checks come before the busy state and the host connection, so a refusal there
// leaves host and cache untouched. TRUE means that the command and the membership moves both
// succeeded, which is what QueryClose needs to close the sheet.
BOOL CAdmPrfEditSheet::Save() {
  AdmPrfProfile& p = m_profile;
  if (p.pageName.IsEmpty()) {
    AfxMessageBox(kAdmPrfNameNeeded, MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  BOOL groupIsUser = FALSE;
  const CString group = p.pages[kPrfGroup];
  if (!p.modes.group && AdmPrfGroupChanged(p.record[kPrfGroup], group)) {
    if (AdmPrfIsNoGroup(group)) {
      // The host allows supplemental groups only beside a primary group, so removing the primary
      // one drops them as well, and the user is asked first.
      if (p.supplementalEdited.GetSize() > 0 &&
          AfxMessageBox(kAdmPrfDropSupplemental, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return FALSE;
    } else if (dynamic_cast<KvlUserProfileListItem*>(manager->FindProfile(m_datasource, group)) != nullptr) {
      if (AfxMessageBox(Format(kAdmPrfGroupIsUser, group), MB_YESNO | MB_ICONQUESTION) == IDNO) return FALSE;
      groupIsUser = TRUE;
    }
  }
  CString command, refused;
  if (!p.BuildCommand(command, refused)) {
    AfxMessageBox(Format(kAdmPrfBadValue, refused), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  BeginBusy();
  CStringArray messages;
  const BOOL attached = m_datasource.Attach();
  // A whole supplemental list must not replace groups another console gave since the sheet read them.
  const BOOL current = attached && (!p.ReplacesSupplementalGroups() || MembershipsAsShown());
  // The chain stops at the first failure: without a connection, or with memberships that differ
  // from those shown, no command is sent.
  BOOL executed = current && Execute(command, messages);
  BOOL members = TRUE;
  if (executed) {
    // Must be copied before AcceptPageValues replaces the record.
    const CString oldGroup = p.record[kPrfGroup];
    p.AcceptPageValues();
    int memberCount = 0, otherCount = 0;
    if (p.modes.group) {
      // Follows the command because a new group must exist on the host before users can be put
      // into it. The moves are only recorded here; ApplyMembership sends them.
      MoveMembersInto(p.name);
      members = ApplyMembership(memberCount, otherCount);
      if (m_pProfileList != nullptr) messages.Append(m_pProfileList->m_errors);
    }
    UpdateCache(oldGroup, groupIsUser, memberCount, otherCount);
    PelGetApp()->NotifyMainFrames(reinterpret_cast<LPARAM>(m_pDatasourceItem));
  }
  EndBusy();
  // A failed Attach is not reported as newer data on the host; it falls through to the general
  // failure message.
  if (attached && !current) {
    AfxMessageBox(Format(kAdmPrfNewerOnHost, p.name), MB_OK | MB_ICONEXCLAMATION);
  } else if (!executed) {
    AfxMessageBox(kAdmPrfNotSaved, MB_OK | MB_ICONEXCLAMATION);
  } else if (members) {
    AfxMessageBox(kAdmPrfSaved, MB_OK | MB_ICONINFORMATION);
    // After a creation the other fields keep their values, so a further profile can be made from
    // them once a new name is entered.
    if (!p.modes.existing) {
      SetProfileName(CString());
      for (CAdmPrfBasePage* page : Pages())
        if (page->IsInitialized()) page->SetDlgItemText(CAdmPrfBasePage::IDC_NAME, QString());
    }
  } else {
    AfxMessageBox(kAdmPrfMembershipFailed, MB_OK | MB_ICONEXCLAMATION);
  }
  // Messages are shown after a success too, since the host can send some with a command it
  // accepts.
  if (messages.GetSize() > 0) {
    const CString caption = KvToCString(KvResources::LoadString(p.modes.existing ? kAdmPrfChangeMessages
                                                                                 : kAdmPrfCreateMessages));
    PelMessageListDlg(&messages, caption, this).DoModal();
  }
  m_datasource.Release();
  UpdateOkButton();
  return executed && members;
}
