#pragma once
// "Dynamically Executable SQL Statement": one statement run before or after
// a transfer, on the target or the source server, as SQL (kept in the
// server's native form) or as a server command, with the SQL states that
// count as success for it.
#include <CDialog.h>
#include <mfc/CString.h>

#include <vector>

class CListToolBar;
class DulDataSource;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class CSqlStatementDlg : public CDialog {
public:
  enum : UINT { IDD = 111, IDB_EDIT_TOOLBAR = 140 };
  enum : int { IDC_STATEMENT = 1029, IDC_ON_TARGET = 1064, IDC_ON_SOURCE = 1066, IDC_SQL = 1264,
               IDC_COMMAND = 1262, IDC_STATE = 1043, IDC_ADD = 1027, IDC_REMOVE = 1018, IDC_STATES = 1046,
               ID_CUT = 1187, ID_COPY = 1188, ID_PASTE = 1189, IDC_STATEMENT_LABEL = 1450,
               IDC_LOCATION = 1451, IDC_TYPE = 1452, IDC_STATES_LABEL = 1453 };
  enum Location { OnTarget = 0, OnSource = 1 };
  enum Type { SqlStatement = 0, ServerCommand = 1 };
  static constexpr int kMaxStates = 10;
  static constexpr int kStateWidth = 5;

  CSqlStatementDlg(DulDataSource* source, DulDataSource* target, QWidget* parent);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CString m_strStatement;
  CString m_strSqlStates;  // five characters a state, blank-padded
  int m_nLocation = OnTarget;
  int m_nType = SqlStatement;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  void UpdateButtons();
  void AddState();
  void RemoveState();
  // The driver's native form of the statement; FALSE when the user keeps
  // the dialog open after message 204.
  BOOL CheckStatement();

  DulDataSource* m_pSource;
  DulDataSource* m_pTarget;
  QPlainTextEdit* m_statement;
  QLineEdit* m_state;
  QListWidget* m_states;
  CListToolBar* m_toolBar;
};

// The states of a stored text: each five-character field that is not blank.
std::vector<CString> SplitSqlStates(const CString& text);
// The stored text of the states, each padded to five characters.
CString JoinSqlStates(const std::vector<CString>& states);
