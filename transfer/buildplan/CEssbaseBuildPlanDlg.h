#pragma once
// "Essbase Database Build Plan": a set's build plan edited on a working
// copy: the server login (through the connection dialog), and the
// operations in run order with their application, database, rules file,
// data file, calc script or clear kind, listed from the OLAP server.
#include "CEssbaseBuildPlan.h"
#include "EssbaseClient.h"

#include <CDialog.h>

class CListToolBar;
class QComboBox;
class QListWidget;
class QRadioButton;

class CEssbaseBuildPlanDlg : public CDialog {
public:
  enum : UINT { IDD = 118, IDB_LIST_TOOLBAR = 139 };
  enum : int { IDC_SERVER = 1036, IDC_SERVER_TEXT = 1109, IDC_EXCLUSIVE = 1059, IDC_APPLICATION = 1039,
               IDC_DATABASE = 1041, IDC_SQL_LOAD = 1062, IDC_FILE_LOAD = 1063, IDC_CALC = 1065,
               IDC_SQL_BUILD = 1088, IDC_FILE_BUILD = 1089, IDC_CLEAR = 1091, IDC_CONTINUE = 1058,
               IDC_FIRST_LABEL = 1104, IDC_CLEAR_KINDS = 1045, IDC_RULES = 1044, IDC_LOAD_RULES = 1046,
               IDC_SCRIPTS = 1107, IDC_SECOND_LABEL = 1105, IDC_DATA_FILES = 1067, IDC_MODIFY = 1024, IDC_ADD = 1027,
               IDC_STEPS = 1048, ID_REMOVE = 1018, ID_UP = 1019, ID_DOWN = 1020, IDC_APPLICATION_LABEL = 1470,
               IDC_DATABASE_LABEL = 1471, IDC_OPERATION = 1472, IDC_STEPS_LABEL = 1473 };

  explicit CEssbaseBuildPlanDlg(QWidget* parent);
  ~CEssbaseBuildPlanDlg() override;
  // Copies the plan and its logins (the password only once the dialog has
  // handed it back before) and starts the client.
  void TakePlan(CEssbaseBuildPlan& plan);
  // Logs in through the connection dialog first: IDCANCEL without showing
  // when that is cancelled.
  INT_PTR DoModal() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  const CEssbaseBuildPlan& WorkingPlan() const { return m_plan; }
  int Operation() const { return m_nKind; }
  EssHandle Instance() const { return m_instance; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

private:
  // The client and the login.
  bool Initialize();
  bool RunConnection();
  void TakeLogin(const class CEssbaseConnectionDlg& login);
  bool LogIn();
  void LogOut();
  void Terminate();
  void OnServer();
  void ShowServer();
  static std::int32_t OnMessage(void* context, std::int32_t number, std::uint16_t level, const char* log,
                                const char* text);
  // Lists.
  void FillApplications();
  void FillDatabases();
  void OnApplicationChosen();
  void OnDatabaseChosen();
  void ListObjects();
  std::vector<EssObject> List(std::uint32_t type);
  // Operations and steps.
  void ChooseOperation(int kind);
  void FillSteps();
  void ShowStep();
  int SelectedStep() const;
  void AddFromControls();
  void Modify();
  void RemoveStep();
  void MoveStep(int step);
  void SelectIn(QComboBox* list, const CString& text);

  CEssbaseBuildPlan m_plan;
  CEssbaseBuildPlan* m_pCaller = nullptr;
  const EssbaseClient* m_client = nullptr;
  EssHandle m_instance = 0;
  EssHandle m_context = 0;
  bool m_initialized = false;
  bool m_loggedIn = false;
  CString m_strServer, m_strUser, m_strPassword, m_strSqlUser, m_strSqlPassword;
  CString m_strApplication, m_strDatabase;
  std::vector<EssDatabasePair> m_pairs;
  std::vector<EssObject> m_dataFiles;
  int m_nKind = CBuildPlanStep::CalcScript;
  long m_nClearOption = 2;
  QComboBox* m_applications;
  QComboBox* m_databases;
  QListWidget* m_steps;
  CListToolBar* m_toolBar;
};
