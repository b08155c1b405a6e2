#pragma once
// The name under which a definition is saved: typed, or taken from the
// list of stored definitions; a stored name (in any letter case) is
// replaced only when the user says so.
#include "DefinitionRows.h"

#include <CDialog.h>

class DulConnection;
class KvlListCtrl;
class QLineEdit;

class CSaveAsDefinitionDlg : public CDialog {
public:
  enum : UINT { IDD = 113 };
  enum : int { IDC_NAME_LABEL = 1304, IDC_NAME = 1138, IDC_LIST_LABEL = 1303, IDC_DEFINITIONS = 1137 };
  static constexpr int kMaxName = 128;

  explicit CSaveAsDefinitionDlg(QWidget* parent);
  // The name to start with and the stored definitions; FALSE when they
  // could not be read (the list is then empty).
  BOOL Prepare(DulConnection* connection, const CString& initialName);
  // The last stored definition of that name, without regard to case; -1.
  static int FindName(const CStringArray& names, const CString& name);

  CString m_strName;
  BOOL m_bReplace = FALSE;
  long m_nReplacedId = -1;
  KvlListCtrl* List() const { return m_list; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void OnChangeName();      // Save only while there is a name
  void OnSelChangedList();  // the chosen definition's name into the edit

  QLineEdit* m_name;
  KvlListCtrl* m_list;
  CStringArray m_names;
  CDWordArray m_ids;
  DefinitionRows m_rows;
};
