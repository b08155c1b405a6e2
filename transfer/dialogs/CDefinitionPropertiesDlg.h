#pragma once
// "Definition Properties": stored definitions picked set by set, and the
// bulk editors of their connections and library or table references opened
// for the picked definitions together. It needs no open document.
#include "DefinitionContainers.h"
#include "DefinitionRows.h"

#include <CDialog.h>

#include <vector>

class DulConnection;
class KvlListCtrl;
class QComboBox;

class CDefinitionPropertiesDlg : public CDialog {
public:
  enum : UINT { IDD = 131 };
  enum : int {
    IDC_SETS_LABEL = 1315, IDC_SETS = 1114, IDC_LIST_LABEL = 1316, IDC_DEFINITIONS = 1137,
    IDC_SOURCE_CONNECTIONS = 1193, IDC_SOURCE_LIBRARIES = 1195, IDC_SOURCE_TABLES = 1197,
    IDC_TARGET_CONNECTIONS = 1194, IDC_TARGET_LIBRARIES = 1196, IDC_TARGET_TABLES = 1006,
    IDC_SELECT_ALL = 57671, ID_HELP = 57670
  };

  explicit CDefinitionPropertiesDlg(QWidget* parent);
  // Keeps the control connection and the entry to preselect and loads the
  // sets and memberships; FALSE when the load failed (the pseudo entries
  // alone are then listed).
  BOOL Init(DulConnection* connection, const CString& setName);

  CString m_strSetName;  // the entry to preselect, as the combo box shows it
  // What the bulk editors are given, unchanged.
  BOOL m_bValidateSource = TRUE;
  BOOL m_bValidateTarget = TRUE;
  BOOL m_bValidateConnection = TRUE;

  QComboBox* Sets() const { return m_sets; }
  KvlListCtrl* List() const { return m_list; }
  // The ids of the selected definitions, in list order.
  std::vector<long> SelectedIds() const;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

private:
  void FillSets();
  void OnSelChangeSets();  // shows the chosen entry's definitions
  void UpdateButtons();    // the editors only for a selection
  void OpenEditor(int button);

  QComboBox* m_sets;
  KvlListCtrl* m_list;
  DulConnection* m_pControlConnection = nullptr;
  ContainerList m_containers{true};
  DefinitionList m_members{true};
  DefinitionList m_shown{false};
  DefinitionRows m_rows;
};
