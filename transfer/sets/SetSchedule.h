#pragma once
// The set sheet's "Schedule" page: when the server runs the set (not at
// all, immediately, on a date, weekly or monthly, with the details of the
// chosen type), whether it is enabled and whether an error disables it.
// Every change goes into the set at once; Apply saves it.
#include "DefinitionContainers.h"
#include "ScheduleChoice.h"

#include <CPropertyPage.h>

#include <array>

class CCatalogObject;
class DulConnection;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QTimeEdit;

class SetSchedule : public CPropertyPage {
public:
  enum : UINT { IDD = 107 };
  enum : int { IDC_TYPE_GROUP = 1331, IDC_QUESTION = 1332, IDC_NOT_SCHEDULED = 1082, IDC_IMMEDIATELY = 1283,
               IDC_SPECIFIC_DATE = 1079, IDC_WEEKLY = 1080, IDC_MONTHLY = 1081, IDC_DETAILS_GROUP = 1333,
               IDC_FIRST_DAY = 1053, IDC_LAST_DAY = 1054, IDC_DAY_OF_MONTH = 1055, IDC_DAY = 1038,
               IDC_DATE_LABEL = 1108, IDC_DATE = 1021, IDC_TIME_LABEL = 1135, IDC_TIME = 1032, IDC_DISABLE = 1167,
               IDC_ENABLED = 1168 };
  static constexpr int kWeekdayIds[7] = {1001, 1004, 1007, 1008, 1012, 1014, 1016};

  SetSchedule();
  // Keeps the pointers and shows the set's schedule.
  void Setup(DulConnection* connection, CCatalogObject* set, ContainerItem* entry, CString* scheduleEntry,
             CString* jobName, CString* name);

  BOOL OnSetActive() override;
  BOOL OnApply() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // A click on a type's button, as the user makes it.
  void OnType(int type);
  QDateEdit* DatePicker() const { return m_date; }
  QTimeEdit* TimePicker() const { return m_time; }

protected:
  BOOL OnInitDialog() override;

private:
  QLayout* BuildTypeGroup();
  QLayout* BuildDetailsGroup();
  QLayout* BuildMonthly();
  void LoadFromSet();
  void ConnectChanges();
  void ShowDetails();
  // The controls into the set; FALSE when the day of month is refused.
  BOOL Store();
  void OnChange();

  DulConnection* m_connection = nullptr;
  CCatalogObject* m_pSet = nullptr;
  ContainerItem* m_pEntry = nullptr;
  CString* m_pScheduleEntry = nullptr;
  CString* m_pJobName = nullptr;
  CString* m_pName = nullptr;
  int m_nType = ScheduleChoice::NotScheduled;
  std::array<int, 7> m_weekdays{};
  int m_nMonthlyKind = 0;
  int m_nDayOfMonth = 1;
  int m_nDisable = 0;
  int m_nEnabled = 1;
  int m_nBusy = 0;
  QLineEdit* m_name = nullptr;
  QDateEdit* m_date;
  QTimeEdit* m_time;
};
