#pragma once
// "Add Definitions to Set": the definitions of one set, in order, and those
// that can be taken into it, viewed as all, those in no set or another
// set's; Move takes a definition out of its set, Use adds a membership.
// Nothing is written: OK changes the caller's memberships.
#include "DefinitionRows.h"
#include "SetMembershipEdit.h"

#include <CDialog.h>

class KvlListCtrl;
class QComboBox;
class QPushButton;

class CAddToSetDlg : public CDialog {
public:
  enum : UINT { IDD = 125 };
  enum : int { IDC_SET_LABEL = 1307, IDC_SET_NAME = 1247, IDC_VIEW_LABEL = 1308, IDC_VIEW = 1273,
               IDC_AVAILABLE_LABEL = 1309, IDC_AVAILABLE = 1136, IDC_MOVE = 1270, IDC_USE = 1272,
               IDC_IN_SET_LABEL = 1310, IDC_IN_SET = 1269 };

  explicit CAddToSetDlg(QWidget* parent);
  // The set, the caller's memberships (changed on OK), its name and the sets.
  void Setup(long setId, DefinitionList* callerItems, const CString& setName, const ContainerList* sets);

  KvlListCtrl* Available() const { return m_available; }
  KvlListCtrl* InSet() const { return m_inSet; }
  QComboBox* View() const { return m_view; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  void OnSelChangeView();
  void TransferSelected(bool copy);
  void ShowLists();
  bool Copies() const { return !m_edit.ViewIsSet(); }  // Use unless a set is viewed

  QComboBox* m_view;
  KvlListCtrl* m_available;
  KvlListCtrl* m_inSet;
  QPushButton* m_move;
  SetMembershipEdit m_edit;
  CString m_strSetName;
  long m_nSetId = -1;
  std::vector<long> m_viewIds;  // the combo's containers, in its order
  const ContainerList* m_pSets = nullptr;
  DefinitionRows m_availableRows;
  DefinitionRows m_inSetRows;
};
