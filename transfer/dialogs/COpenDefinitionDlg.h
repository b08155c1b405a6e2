#pragma once
// The choice of a stored definition to open: the sets (and all definitions,
// or those in no set) in a combo box, the chosen one's definitions below;
// OK (or a double click) takes the selected definition.
#include "DefinitionContainers.h"
#include "DefinitionRows.h"

#include <CDialog.h>

class DulConnection;
class KvlListCtrl;
class QComboBox;

class COpenDefinitionDlg : public CDialog {
public:
  enum : UINT { IDD = 108 };
  enum : int { IDC_SET_LABEL = 1302, IDC_SETS = 1114, IDC_LIST_LABEL = 1303, IDC_DEFINITIONS = 1137 };

  explicit COpenDefinitionDlg(QWidget* parent);
  // Keeps the connection and the set to preselect and loads the sets; FALSE
  // when the load failed (the dialog then lists nothing).
  BOOL Prepare(DulConnection* connection, const CString& setName);

  long m_nDefinitionId = -1;
  CString m_strSetName;  // in: the set to preselect; out: the combo's text
  CString m_strDefinitionName;
  KvlListCtrl* List() const { return m_list; }
  QComboBox* Sets() const { return m_sets; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  void OnSelChangeSet();  // shows the chosen container's definitions

  QComboBox* m_sets;
  KvlListCtrl* m_list;
  DulConnection* m_pConnection = nullptr;
  ContainerList m_containers{true};
  DefinitionList m_definitions{true};
  DefinitionList m_shown{false};
  DefinitionRows m_rows;
};
