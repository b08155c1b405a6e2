#pragma once
// "Manage Object References": the distinct libraries or tables that the
// chosen definitions' source statements or targets name, each given new
// names in Change Object Reference; OK rewrites the statements, or saves
// the targets through their definitions, tested on their servers first
// when asked.
#include "ObjectReferences.h"
#include "RemapRows.h"

#include <CDialog.h>

#include <vector>

class DulConnection;
class KvlListCtrl;
class QPushButton;

class CManageObjectRefsDlg : public CDialog {
public:
  enum : UINT { IDD = 145 };
  enum : int { IDC_REFERENCES = 1184, IDC_CHANGE = 1011, IDC_RESET = 1012 };

  CManageObjectRefsDlg(DulConnection* connection, BOOL isTable, BOOL isSource, BOOL validate, QWidget* parent);

  std::vector<long> m_definitionIds;  // the chosen definitions; filled by the caller
  DWORD m_nHelpContext = IDD;        // the topic F1 opens; callers may set another
  const ObjectReferences& References() const { return m_references; }
  KvlListCtrl* List() const { return m_list; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void LoadReferences();
  void OnSelectionChanged();
  void OnChange();
  void OnReset();
  int SelectedRow() const;

  DulConnection* m_pConnection;
  BOOL m_bValidate;
  ObjectReferences m_references;
  KvlListCtrl* m_list;
  QPushButton* m_change;
  QPushButton* m_reset;
  RemapRows m_rows;
};
