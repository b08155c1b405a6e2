// The schedule definition's first page: the instance's name, whether it is
// enabled, and when it runs (never, immediately, once, weekly on chosen
// days, monthly on the first, the last or a numbered day) at what time.
#pragma once

#include "ScheduleTiming.h"

#include <CPropertyPage.h>

class QButtonGroup;
class QDateEdit;
class QTimeEdit;

class KvlRemoteScheduleSchedule : public CPropertyPage {
public:
    enum : UINT { IDD = 277 };
    enum : int {
        IDC_NAME = 1155, IDC_PATH = 690, IDC_ENABLED = 1168, IDC_DISABLE_ON_ERROR = 1167, IDC_NEVER = 1082,
        IDC_NOW = 685, IDC_ONCE = 1079, IDC_WEEKLY = 1080, IDC_MONTHLY = 1081, IDC_DATE_PICKER = 687,
        IDC_DATE_LABEL = 1108, IDC_TIME_PICKER = 688, IDC_TIME_LABEL = 1135, IDC_DATE_TEXT = 1021,
        IDC_TIME_TEXT = 1032, IDC_FIRST_DAY = 1053, IDC_LAST_DAY = 1054, IDC_DAY_NUMBER = 1055, IDC_DAY = 1038
    };
    static constexpr int kWeekdayIds[7] = {1001, 1004, 1007, 1008, 1012, 1014, 1016};

    KvlRemoteScheduleSchedule();
    void LoadFromMap(CMapStringToString* map);
    void SaveToMap(CMapStringToString* map);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    const mdlr::ScheduleTiming& Timing() const { return m_timing; }

private:
    QWidget* BuildTimes();
    QWidget* BuildDays();
    void ShowSections();
    void ChoiceClicked(int choice);
    void SetPickersToTomorrow();
    void SyncPickers();
    void PickerChanged();
    bool ValidateDate();
    bool ValidateTime();
    bool ValidateName();
    void Refuse(int control, const CString& text);

    QButtonGroup* m_choices;
    QButtonGroup* m_monthlyKinds;
    QDateEdit* m_datePicker;
    QTimeEdit* m_timePicker;
    mdlr::ScheduleTiming m_timing;
    int m_validity = 3; // bit 0 the date text checked, bit 1 the time text
    bool m_syncing = false;
};
