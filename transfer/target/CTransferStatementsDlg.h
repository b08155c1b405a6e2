#pragma once
// "Pre-Transfer SQL" and "Post-Transfer SQL": the statements a definition
// runs before or after its distribution, added, edited, removed and moved
// in a working list; server commands shown as typed and stored as calls of
// the host's command program.
#include "CTransferDefinition.h"

#include <CDialog.h>

class CListToolBar;
class DulDataSource;
class QListWidget;

class CTransferStatementsDlg : public CDialog {
public:
  enum : UINT { IDD = 117, IDS_PRE = 153, IDS_POST = 154, IDS_PRE_LABEL = 155, IDS_POST_LABEL = 156,
                IDB_LIST_TOOLBAR = 139 };
  enum : int { IDC_LABEL = 1106, IDC_LIST = 1028, IDC_ADD = 1027, IDC_EDIT = 1023, ID_REMOVE = 1018, ID_UP = 1019,
               ID_DOWN = 1020 };

  explicit CTransferStatementsDlg(QWidget* parent);
  void Bind(CTransferDefinition* definition, DulDataSource* source, DulDataSource* target, bool before);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  const CTransferStatementArray& Statements() const { return m_statements; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  void Add();
  void Edit();
  void Remove();
  void Move(int step);
  void UpdateButtons();
  void WidenList();
  // Runs the statement editor on the statement; FALSE when cancelled.
  BOOL RunEditor(CTransferStatement& statement);

  CTransferDefinition* m_pDefinition = nullptr;
  DulDataSource* m_pSource = nullptr;
  DulDataSource* m_pTarget = nullptr;
  bool m_before = true;
  CTransferStatementArray m_statements;
  QListWidget* m_list;
  CListToolBar* m_toolBar;
};
