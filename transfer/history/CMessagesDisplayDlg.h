#pragma once
// "Messages Display": the job messages of one run, filtered by topic (the
// set's own, its definitions', their operations'), each summary with its
// detail below the list.
#include "RunHistoryReads.h"

#include <CDialog.h>

class DulConnection;
class QListWidget;
class QPlainTextEdit;

class CMessagesDisplayDlg : public CDialog {
public:
  enum : UINT { IDD = 122 };
  enum : int { IDC_SUMMARIES_LABEL = 1335, IDC_SUMMARIES = 1156, IDC_TOPICS_GROUP = 1336, IDC_SETS = 1188,
               IDC_DEFINITIONS = 1192, IDC_OPERATIONS = 1193, IDC_DETAIL_LABEL = 1337, IDC_DETAIL = 1157,
               IDC_REFRESH = 1023, IDC_HELP = 57670 };

  explicit CMessagesDisplayDlg(QWidget* parent);

  // Set by the caller before DoModal.
  DulConnection* m_connection = nullptr;
  CString m_strJobInstance;
  long m_nSetId = -1;
  BOOL m_bSets = FALSE;
  BOOL m_bDefinitions = FALSE;
  BOOL m_bOperations = FALSE;

  QListWidget* Summaries() const { return m_summaries; }
  QPlainTextEdit* Detail() const { return m_detail; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

private:
  void ReadMessages();
  void OnSelChange();

  QListWidget* m_summaries;
  QPlainTextEdit* m_detail;
  std::vector<JobMessage> m_messages;
  int m_nSets = 0, m_nDefinitions = 0, m_nOperations = 0;
  int m_nBusy = 0;
};
