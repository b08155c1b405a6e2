#pragma once
// The set sheet's "Definitions" page: the set's name, its definitions in
// run order (added, reordered and removed on a working copy of the
// memberships) and its error handling; Apply writes the memberships, then
// the set.
#include "CListToolBar.h"
#include "DefinitionContainers.h"
#include "DefinitionRows.h"

#include <CPropertyPage.h>

class CCatalogObject;
class DulConnection;
class KvlListCtrl;
class QLineEdit;
class QRadioButton;

class SetDefinitions : public CPropertyPage {
public:
  enum : UINT { IDD = 126 };
  enum : int { IDC_NAME_LABEL = 1247, IDC_NAME = 1155, IDC_LIST_LABEL = 1323, IDC_LIST = 1136, IDC_ADD = 1027,
               IDC_ERROR_GROUP = 1324, IDC_CONTINUE = 1153, IDC_STOP = 1154, IDC_REMOVE = 1018, IDC_UP = 1019,
               IDC_DOWN = 1020 };
  enum : UINT { kToolBarBitmap = 139 };

  SetDefinitions();
  ~SetDefinitions() override;
  // Keeps the pointers, copies the memberships and reads the error handling.
  void Setup(DulConnection* connection, CCatalogObject* set, CString* scheduleEntry, CString* jobName,
             CString* name, DefinitionList* members, ContainerList* sets);

  BOOL OnApply() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  KvlListCtrl* List() const { return m_list; }
  CListToolBar* ToolBar() const { return m_toolBar; }

protected:
  BOOL OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLayout* BuildErrorGroup();
  void Fill();
  void ShowRows(int selectRow);
  void OnSelChange();
  void Move(int towards);
  void OnRemove();
  void OnAdd();
  void Renumber();
  void OnErrorHandling(bool stop);

  DulConnection* m_connection = nullptr;
  CCatalogObject* m_pSet = nullptr;
  CString* m_pScheduleEntry = nullptr;
  CString* m_pJobName = nullptr;
  CString* m_pName = nullptr;
  DefinitionList* m_pMembers = nullptr;
  ContainerList* m_pSets = nullptr;
  DefinitionList m_working{true};
  DefinitionList m_shown{false};
  DefinitionRows m_rows;
  int m_nErrorHandling = 0;  // 0 continue, 1 stop
  int m_nBusy = 0;
  QLineEdit* m_name;
  KvlListCtrl* m_list;
  QRadioButton* m_continue;
  QRadioButton* m_stop;
  CListToolBar* m_toolBar;
};
