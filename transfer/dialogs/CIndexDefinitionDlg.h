#pragma once
// "Index Definition": one index of a target table: its name, kind
// (index, unique, unique where not null, encoded vector) with the
// estimated distinct values, and its key columns in order, taken from
// the target's columns ascending or descending.
#include "CListToolBar.h"
#include "IndexRules.h"

#include <CDialog.h>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

class CIndexDefinitionDlg : public CDialog {
public:
  enum : UINT { IDD = 110 };
  enum : int { IDC_NAME_LABEL = 1311, IDC_NAME = 1011, IDC_COLUMNS_LABEL = 1312, IDC_COLUMNS = 1013,
               IDC_INDEX = 1257, IDC_UNIQUE = 1261, IDC_ENCODED_VECTOR = 1258, IDC_WHERE_NOT_NULL = 1262,
               IDC_DISTINCT_LABEL = 1313, IDC_DISTINCT = 1259, IDC_ADD = 1027, IDC_ASCENDING = 1025,
               IDC_DESCENDING = 1026, IDC_KEYS_LABEL = 1314, IDC_KEYS = 1015 };
  enum : UINT { IDB_LIST_TOOLBAR = 139, ID_REMOVE = 1018, ID_UP = 1019, ID_DOWN = 1020, IDB_COLUMN = 16909 };

  // The target's columns, and the index to edit (none for a new one).
  CIndexDefinitionDlg(const CTargetColumnArray& columns, const CTargetIndex* index, QWidget* parent);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CString m_strName;
  int m_nType = CTargetIndex::Plain;
  CString m_strDistinctValues;
  CIndexColumnArray m_keys;
  BOOL m_bEncodedVectorAllowed = FALSE;
  BOOL m_bQuotedTableName = FALSE;  // no default name: the table's would not parse
  CListToolBar* ToolBar() const { return m_toolBar; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildLayout();
  void ShowKind();
  void FillLists();
  void ShowKeyRow(int row);
  void OnKindChanged();
  void OnSelChangeColumns();
  void OnSelChangeKeys();
  void OnAdd();
  void AddSelectedColumns(int order);
  void OnRemove();
  void OnMove(int step);
  void UpdateToolBar();
  void TestName();
  std::vector<int> SelectedKeyRows() const;

  const CTargetColumnArray& m_columns;
  QLineEdit* m_name;
  QTreeWidget* m_available;
  QTreeWidget* m_keyList;
  QRadioButton* m_index;
  QRadioButton* m_unique;
  QRadioButton* m_encodedVector;
  QCheckBox* m_whereNotNull;
  QLineEdit* m_distinct;
  QRadioButton* m_ascending;
  QRadioButton* m_descending;
  CListToolBar* m_toolBar;
};
