#pragma once
// "Manage Object References": the distinct libraries or tables that the
// chosen definitions' source statements or targets name, each given new
// names in Change Object Reference; OK rewrites the statements, or saves
// the targets through their definitions, tested on their servers first
// when asked.
#include "CRemapListDlg.h"
#include "ObjectReferences.h"

#include <vector>

class DulConnection;

class CManageObjectRefsDlg : public CRemapListDlg {
public:
  enum : UINT { IDD = 145 };

  CManageObjectRefsDlg(DulConnection* connection, BOOL isTable, BOOL isSource, BOOL validate, QWidget* parent);

  std::vector<long> m_definitionIds;  // the chosen definitions; filled by the caller
  const ObjectReferences& References() const { return m_references; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnChange() override;
  void OnReset() override;

private:
  void LoadReferences();
  int SelectedRow() const;

  DulConnection* m_pConnection;
  BOOL m_bValidate;
  ObjectReferences m_references;
};
