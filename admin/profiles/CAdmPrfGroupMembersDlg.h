#pragma once
// The group-membership dialog: the users of two groups side by side, moved
// from one to the other as pending changes of the cached profile list; OK
// sends them and the dialog stays open, Cancel asks about moves not sent.
#include <KvlDatasource.h>
#include <KvlListItemArray.h>
#include <PelDataSheets.h>

class KvlDatasourceListItem;
class KvlListCtrl;
class KvlProfileList;
class PelDataListCtrl;

class CAdmPrfGroupMembersDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 7000 };
  enum : int { IDC_LEFT_GROUP = 7504, IDC_RIGHT_GROUP = 7507, IDC_RIGHT_LIST = 7586, IDC_LEFT_LIST = 7585,
               IDC_TO_RIGHT = 15519, IDC_TO_LEFT = 15518, IDC_LEFT_PROPERTIES = 15521, IDC_RIGHT_PROPERTIES = 7587,
               IDC_PICK_LEFT = 7503, IDC_PICK_RIGHT = 7505 };
  explicit CAdmPrfGroupMembersDlg(QWidget* parent);

  // The groups of the selected profiles; FALSE without a cached profile list.
  BOOL Init(KvlDatasourceListItem* datasourceItem, const KvlListItemArray& selection);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void MoveUsers(KvlListCtrl& from, KvlListCtrl& to, const char* group);
  BOOL Apply();

  const CString& LeftGroup() const { return m_strLeftGroup; }
  const CString& RightGroup() const { return m_strRightGroup; }
  PelDataListCtrl& LeftList() const { return *m_leftList; }
  PelDataListCtrl& RightList() const { return *m_rightList; }

private:
  void PickGroup(bool left);
  void UpdateButtons();
  BOOL Pending() const;

  PelDataListCtrl* m_rightList;
  PelDataListCtrl* m_leftList;
  KvlListItemArray m_selection;
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;
  KvlDatasource m_datasource;
  KvlProfileList* m_pProfileList = nullptr;
  CString m_strLeftGroup;
  CString m_strRightGroup;
  KvlListItemArray m_leftUsers;
  KvlListItemArray m_rightUsers;
};
