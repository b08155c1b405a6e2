#pragma once
// "Column Details": a target column's name, system name, description and
// two headings; a new name or system name makes the table be made again,
// after the user agreed.
#include "CTransferDefinition.h"

#include <CDialog.h>

class ColumnDetailsDlg : public CDialog {
public:
  enum : UINT { IDD = 142 };
  enum : int { IDC_NAME = 1070, IDC_SYSTEM_NAME = 1179, IDC_DESCRIPTION = 1180, IDC_HEADING1 = 1181,
               IDC_HEADING2 = 1182, IDC_NAME_LABEL = 1420, IDC_SYSTEM_LABEL = 1421, IDC_DESCRIPTION_LABEL = 1422,
               IDC_HEADING1_LABEL = 1423, IDC_HEADING2_LABEL = 1424 };
  explicit ColumnDetailsDlg(QWidget* parent);

  CTargetColumn* m_pColumn = nullptr;
  CTransferDefinition* m_pDefinition = nullptr;
  CString m_strName, m_strSystemName, m_strDescription, m_strHeading1, m_strHeading2;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

private:
  void TakeFromColumn();
};

// A system name the host takes within 10 characters, quotes included.
bool SystemNameFits(const CString& name);
