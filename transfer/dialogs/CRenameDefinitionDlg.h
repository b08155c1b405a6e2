#pragma once
// A new name for a stored definition, shown beside its current one.
#include <CDialog.h>
#include <mfc/CString.h>

class CRenameDefinitionDlg : public CDialog {
public:
  enum : UINT { IDD = 143 };
  enum : int { IDC_CURRENT_LABEL = 1305, IDC_CURRENT = 1178, IDC_NEW_LABEL = 1306, IDC_NEW = 1179 };
  static constexpr int kMaxName = 128;

  explicit CRenameDefinitionDlg(QWidget* parent);

  CString m_strCurrentName;
  CString m_strNewName;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
