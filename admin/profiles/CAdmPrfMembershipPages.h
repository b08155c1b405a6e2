#pragma once
// The editor's membership pages: a group's members, moved to and from
// another group as pending changes of the cached profile list that the save
// sends; and a user's group with its supplemental groups, which go into the
// save's command.
#include "CAdmPrfPages.h"

#include <KvlListItemArray.h>

class KvlListCtrl;
class PelDataListCtrl;

class CAdmPrfMembersPage : public CAdmPrfBasePage {
public:
  enum : UINT { IDD = 7007 };
  enum : int { IDC_OTHER_GROUP = 7504, IDC_PICK_OTHER = 7501, IDC_MOVE_IN = 15519, IDC_MOVE_OUT = 15518,
               IDC_OTHER_PROPERTIES = 15521, IDC_MEMBER_PROPERTIES = 7583, IDC_MEMBERS = 7582, IDC_OTHERS = 7502 };
  explicit CAdmPrfMembersPage(CAdmPrfEditSheet& sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void MoveUsers(KvlListCtrl& from, KvlListCtrl& to, const char* group);
  void LoadOtherGroup();
  // The member list shows the page's members again.
  void ShowMembers();
  // The choose-group button is enabled exactly when no move is pending.
  void EnableChooseGroup();
  PelDataListCtrl& MemberList() const { return *m_memberList; }
  PelDataListCtrl& OtherList() const { return *m_otherList; }

  KvlListItemArray m_members;

private:
  void PickOtherGroup();
  void UpdateButtons();

  PelDataListCtrl* m_memberList;
  PelDataListCtrl* m_otherList;
};

class CAdmPrfGroupPage : public CAdmPrfBasePage {
public:
  enum : UINT { IDD = 7006 };
  enum : int { IDC_GROUP = 7504, IDC_PICK_GROUP = 7501, IDC_ADD = 15519, IDC_REMOVE = 15518,
               IDC_AVAILABLE_PROPERTIES = 15521, IDC_SUPPLEMENTAL_PROPERTIES = 7561, IDC_SUPPLEMENTAL = 7557,
               IDC_AVAILABLE = 7556 };
  explicit CAdmPrfGroupPage(CAdmPrfEditSheet& sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;

  void AddGroups();
  void RemoveGroups();
  void EnableSupplemental(BOOL enable);
  // The supplemental list shows the profile's edited supplemental groups again.
  void ShowSupplemental();
  KvlListCtrl& SupplementalList() const { return *m_supplementalList; }
  KvlListCtrl& AvailableList() const { return *m_availableList; }

  CString m_strGroup;

private:
  void OnGroupChanged(const QString& text);
  void PickGroup();
  void UpdateButtons();

  KvlListCtrl* m_supplementalList;
  KvlListCtrl* m_availableList;
  bool m_loading = false;
};
