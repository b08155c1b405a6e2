#pragma once
// The profile editor: a modal sheet over one user or group profile of a data
// source. Save runs one CRTUSRPRF or CHGUSRPRF command and keeps the sheet
// open; the cached profile list follows each successful save.
#include "AdmPrfRecord.h"
#include "CAdmPrfMembershipPages.h"
#include "CAdmPrfPages.h"

#include <KvlDatasource.h>
#include <PelDataSheets.h>

#include <memory>
#include <vector>

class KvlDatasourceListItem;
class KvlProfileInfoList;
class KvlProfileList;
class KvlProfileListItem;

class CAdmPrfEditSheet : public PelDataPropertySheet {
public:
  CAdmPrfEditSheet(UINT captionId, QWidget* parent, BOOL group, BOOL existing, BOOL promote);
  ~CAdmPrfEditSheet() override;

  // 0 when the host has no information on the profile (nothing is loaded).
  BOOL LoadProfile(KvlDatasourceListItem* datasourceItem, KvlProfileListItem* profile, const char* name);
  BOOL Save();
  // Sends the pending moves; the rows without a pending change counted in
  // the member list and the other list (-1 without the page's window).
  BOOL ApplyMembership(int& memberCount, int& otherCount);
  // Forgets the moves not yet sent.
  void DropMembership();
  void UpdateOkButton();
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void SetProfileName(const CString& name);
  BOOL IsModified() const { return m_profile.IsModified(); }
  BOOL IsSecAdmin() const;
  BOOL ShowPasswordFields() const;
  // Cancel or closing: asks about unsaved changes; TRUE closes.
  BOOL QueryClose();
  AdmPrfProfile& Profile() { return m_profile; }
  KvlDatasource& Datasource() { return m_datasource; }
  CAdmPrfValuesPage& Page(int page) { return *m_pages[page]; }
  // The group's Members page or the user's Group page; null when the sheet has the other.
  CAdmPrfMembersPage* MembersPage() const { return m_members.get(); }
  CAdmPrfGroupPage* GroupPage() const { return m_groupPage.get(); }
  KvlProfileList* ProfileList() const { return m_pProfileList; }
  KvlListItemArray& AvailableGroups() { return m_availableGroups; }

private:
  void OnSave();
  // Whether the host, read again, holds the group and supplemental groups the sheet showed.
  BOOL MembershipsAsShown();
  // The command and the cache; FALSE when the host refused.
  BOOL Execute(const CString& command, CStringArray& messages);
  void UpdateCache(const CString& oldGroup, BOOL groupIsUser, int memberCount, int otherCount);
  void AdjustCount(const char* group, int by);
  void MoveMembersInto(const CString& group);
  CString Title(UINT captionId) const;
  // All seven pages, the membership page last.
  std::vector<CAdmPrfBasePage*> Pages() const;

  AdmPrfProfile m_profile;
  std::unique_ptr<CAdmPrfValuesPage> m_pages[5];
  std::unique_ptr<CAdmPrfMembersPage> m_members;
  std::unique_ptr<CAdmPrfGroupPage> m_groupPage;
  UINT m_captionId;
  KvlDatasource m_datasource;
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;
  KvlProfileInfoList* m_pInfoList = nullptr;
  KvlProfileList* m_pProfileList = nullptr;
  KvlListItemArray m_availableGroups;  // a user's: the groups the Group page offers
  KvlListItemArray m_membersRead;      // a group's members as the host has them
};
