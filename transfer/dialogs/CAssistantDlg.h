#pragma once
// The start-up assistant: eight tasks to choose from and whether it shows at
// the next start; OK stores that choice and leaves the task to the caller.
#include <CDialog.h>

class QButtonGroup;
class QCheckBox;

class CAssistantDlg : public CDialog {
public:
  enum : UINT { IDD = 151 };
  enum : int { IDC_ALWAYS_SHOW = 1228 };
  // The tasks in the order of their buttons; the choice is the index.
  enum Task : int {
    NewDefinition, NewDefinitionFromSql, OpenDefinition, ImportQueryFile, ImportQueryObject, ImportFromServer,
    WorkWithSets, GettingStarted, TaskCount
  };
  static constexpr int kButtonIds[TaskCount] = {1232, 1242, 1233, 1234, 1235, 1278, 1237, 1236};
  // The help topic of the getting-started task.
  enum : DWORD { kGettingStartedTopic = 10 };

  explicit CAssistantDlg(QWidget* parent);

  int m_nChoice = -1;  // the chosen task after OK; -1 until read
  QButtonGroup* Tasks() const { return m_tasks; }
  QCheckBox* AlwaysShow() const { return m_alwaysShow; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  QButtonGroup* m_tasks;
  QCheckBox* m_alwaysShow;
};

// Whether the assistant shows at start-up (the stored choice, "YES" in any case).
bool AssistantShownAtStart();
