#pragma once
// The "Target Columns" page of the target sheet: each working column beside
// the source expression it receives, with its name, type, length, scale or
// CCSID, nullability and default; reordering, removing, the column details,
// and for a kept table whether a change alters it or needs it made again.
#include "CTransferDefinition.h"

#include <CPropertyPage.h>

class CListToolBar;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

class TargetColumns : public CPropertyPage {
public:
  enum : UINT { IDD = 114, IDB_LIST_TOOLBAR = 139, IDB_DETAILS = 141 };
  enum : int { IDC_LIST = 1030, IDC_NAME = 1070, IDC_TYPE = 1071, IDC_LENGTH = 1072, IDC_SCALE = 1073,
               IDC_NULLABLE = 1074, IDC_DEFAULT = 1075, IDC_DEFAULT_VALUE = 1076, IDC_SOURCE = 1033,
               IDC_NOTE = 1179, IDC_REDEFINE = 1180, ID_REMOVE = 1018, ID_UP = 1019, ID_DOWN = 1020,
               ID_DETAILS = 1061, IDC_LIST_LABEL = 1410, IDC_NAME_LABEL = 1411, IDC_TYPE_LABEL = 1412,
               IDC_LENGTH_LABEL = 1413, IDC_SCALE_LABEL = 1414, IDC_SOURCE_LABEL = 1415 };

  TargetColumns();
  void Bind(CTransferDefinition* definition, CTargetColumnArray* working);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  void OnCancel() override;
  LRESULT OnWizardNext() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The edits of the fields into working column i; FALSE when refused.
  BOOL ApplyColumn(int i);
  int CurrentIndex() const { return m_nCurrent; }

  CString m_strName;
  int m_nTypeIndex = 0;
  short m_nType = 1;
  int m_nLength = 0;
  int m_nScale = 0;
  int m_bNullable = FALSE;
  int m_bDefault = FALSE;
  CString m_strDefault;

private:
  void FillColumnList();
  void ShowRow(int row);
  void ShowColumn(int i);
  void LayOutType();
  void OnTypeChosen();
  void OnDefaultClicked();
  void OnSelectionChanged();
  void UpdateButtons();
  void Move(int step);
  void Remove();
  void Details();
  void Redefine();
  void SetReadOnly(bool readOnly);
  bool RetainingData() const;
  BOOL AskRecreate(UINT property, const CTargetColumn& before);
  void Restore(const CTargetColumn& before);
  void Remember(CTargetColumn& column);
  BOOL CheckColumnName(int i);
  void SelectRow(int row);

  CTransferDefinition* m_pDefinition = nullptr;
  CTargetColumnArray* m_pWorking = nullptr;
  QTreeWidget* m_list;
  QLineEdit* m_name;
  QComboBox* m_types;
  QPlainTextEdit* m_source;
  CListToolBar* m_listBar;
  CListToolBar* m_detailsBar;
  int m_nCurrent = -1;
  bool m_readOnly = false;
  bool m_filling = false;
  bool m_applied = false;
  // The definition's alteration state as the sheet found it, for Cancel.
  CTargetColumnArray m_alterAtStart;
  BOOL m_atStart[3] = {FALSE, FALSE, FALSE};
  int m_keptAtStart = 0;
};
