#pragma once
// "Execution Statistics": one run of a set, of a definition within it or of
// one operation of a definition (end time, status, elapsed time, rows and
// note), chosen by topic, name and start time; the job messages of the run,
// and clearing a set's finished history.
#include "RunHistoryReads.h"

#include <CDialog.h>

class DulConnection;
class QComboBox;

class CExecutionStatisticsDlg : public CDialog {
public:
  enum : UINT { IDD = 123 };
  enum : int { IDC_NAME_LABEL = 1119, IDC_NAMES = 1118, IDC_TIME_LABEL = 1338, IDC_TIMES = 1117, IDC_END = 1120,
               IDC_STATUS = 1083, IDC_ELAPSED = 1121, IDC_FETCHED = 1122, IDC_INSERTED = 1123, IDC_NOTE = 1124,
               IDC_SETS = 1165, IDC_DEFINITIONS = 1166, IDC_OPERATIONS = 1021, IDC_MESSAGES = 1085,
               IDC_REFRESH = 1023, IDC_CLEAR = 1022, IDC_HELP = 57670 };
  static constexpr int kValueIds[6] = {IDC_END, IDC_STATUS, IDC_ELAPSED, IDC_FETCHED, IDC_INSERTED, IDC_NOTE};

  explicit CExecutionStatisticsDlg(QWidget* parent);
  // The set's latest run, among all sets.
  void InitForSet(DulConnection* connection, long setId);
  // The definition's latest run, among the objects of that run.
  void InitForDefinition(DulConnection* connection, long definitionId);

  QComboBox* Names() const { return m_names; }
  QComboBox* Times() const { return m_times; }
  const RunKey& Run() const { return m_run; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL OnInitDialog() override;

private:
  QLayout* BuildValues();
  QLayout* BuildButtons();
  void FillNames();
  void SelectName(long id);
  // The start times; the time given is selected when listed, else the
  // current entry (when kept) or the first.
  void FillTimes(const CString& kept, bool keepIndex);
  void ShowValues();
  void UpdateButtons();
  void OnSelChangeName();
  void OnSelChangeTime();
  void OnTopic(int topic);
  void OnRefresh();
  void OnClearHistory();
  void OnMessages();
  long ShownObject() const;
  CString ChosenTime() const;

  DulConnection* m_connection = nullptr;
  int m_nTopic = kSetsTopic;
  long m_nSetId = -1;
  long m_nDefinitionId = -1;
  long m_nKind = -1;
  long m_nOperation = -1;
  RunKey m_run;
  std::vector<HistoryName> m_nameList;
  std::vector<CString> m_timeList;
  QComboBox* m_names;
  QComboBox* m_times;
  int m_nBusy = 0;
};
