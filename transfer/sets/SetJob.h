#pragma once
// The set sheet's "Job Options" page: the host job a set runs under (job
// name, job description and its library, run priority) and its job log.
// Each field is checked when left and goes into the set at once; Apply
// saves the set.
#include "SetJobRules.h"

#include <CPropertyPage.h>

#include <array>

class CCatalogObject;
class DulConnection;
class QLineEdit;

class SetJob : public CPropertyPage {
public:
  enum : UINT { IDD = 119 };
  enum : int { IDC_OPTIONS_GROUP = 1325, IDC_JOB_NAME_LABEL = 1326, IDC_JOB_NAME = 1042, IDC_PRIORITY_LABEL = 1327,
               IDC_PRIORITY = 1040, IDC_LIBRARY_LABEL = 1328, IDC_LIBRARY = 1051, IDC_DESCRIPTION_LABEL = 1329,
               IDC_DESCRIPTION = 1052, IDC_LOG_GROUP = 1330, IDC_LOG_ALWAYS = 1169, IDC_LOG_ERROR = 1171,
               IDC_LOG_NEVER = 1170 };

  SetJob();
  // Keeps the pointers and shows the set's job options.
  void Setup(DulConnection* connection, CCatalogObject* set, CString* scheduleEntry, CString* jobName,
             CString* name);

  BOOL OnSetActive() override;
  // Checks the fields not yet checked; refuses while one is invalid.
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  // Cancel leaves the fields unchecked: nothing of them is kept.
  BOOL OnQueryCancel() override;
  void OnCancel() override;
  // Checks the field and, when it is taken, stores it; FALSE after its message.
  BOOL CheckField(JobField field);
  QLineEdit* Field(JobField field) const { return m_fields[static_cast<size_t>(field)]; }

protected:
  BOOL OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLayout* BuildOptionsGroup();
  QLayout* BuildLogGroup();
  void StoreField(JobField field, const CString& text);
  void OnLogOption(int index);
  void ForgetChecks();

  DulConnection* m_connection = nullptr;
  CCatalogObject* m_pSet = nullptr;
  CString* m_pScheduleEntry = nullptr;
  CString* m_pJobName = nullptr;
  CString* m_pName = nullptr;
  std::array<QLineEdit*, 4> m_fields{};  // by JobField
  std::array<bool, 4> m_valid{true, true, true, true};
  std::array<QString, 4> m_checked;  // each field's text when last checked
  int m_nLogOption = 1;
  int m_nBusy = 0;
  bool m_bChecking = false;  // a check's message takes the focus: no second check meanwhile
  QLineEdit* m_name = nullptr;
};
