#pragma once
// The deletion of stored definitions chosen by set: the sets (and all
// definitions, or those in no set) in a combo box, the chosen one's
// definitions below; Delete asks once and removes each selected definition.
#include "DefinitionContainers.h"
#include "DefinitionRows.h"

#include <CDialog.h>

#include <functional>

class DulConnection;
class KvlListCtrl;
class QComboBox;

class CDeleteDefinitionsDlg : public CDialog {
public:
  enum : UINT { IDD = 112 };
  enum : int {
    IDC_SET_LABEL = 1302, IDC_SETS = 1114, IDC_LIST_LABEL = 1303, IDC_DEFINITIONS = 1137, IDC_DELETE = 1286,
    IDC_SELECT_ALL = 57671
  };

  explicit CDeleteDefinitionsDlg(QWidget* parent);
  // Keeps the connection and the set to preselect and loads the sets; FALSE
  // when the load failed (only the pseudo sets are then listed).
  BOOL Setup(DulConnection* connection, const CString& setName);
  // Called with the id of each definition deleted (its open documents are
  // then no longer stored).
  void SetOnDeleted(std::function<void(long id)> onDeleted) { m_onDeleted = std::move(onDeleted); }

  CString m_strSetName;  // in: the set to preselect; out: the set shown at the end
  KvlListCtrl* List() const { return m_list; }
  QComboBox* Sets() const { return m_sets; }
  // The question Delete asks for these definitions (from the loaded memberships).
  CString Question(const std::vector<const DefinitionItem*>& chosen) const;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  void OnSelChangeSet();  // shows the chosen container's definitions
  void OnDelete();
  BOOL DeleteDefinition(const DefinitionItem& item);
  bool InAnotherSet(const DefinitionItem& item) const;

  QComboBox* m_sets;
  KvlListCtrl* m_list;
  DulConnection* m_pConnection = nullptr;
  ContainerList m_containers{true};
  DefinitionList m_definitions{true};
  DefinitionList m_shown{false};
  DefinitionRows m_rows;
  std::function<void(long)> m_onDeleted;
};
