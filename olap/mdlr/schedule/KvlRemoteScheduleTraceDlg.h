// The runs of the manager's schedule instances: for the chosen instance its
// runs by start time, and for the chosen run its end, elapsed time, status
// and activity note; the instance's messages, refresh and clear.
#pragma once

#include "ScheduleServer.h"
#include "ScheduleWait.h"

#include <CDialog.h>

class QComboBox;

namespace mdlr {

// The status text id of a run: still running without an end time, else by
// its STATUS number.
unsigned TraceStatusText(const CString& endTime, const CString& status);

} // namespace mdlr

class KvlRemoteScheduleTraceDlg : public CDialog {
public:
    enum : UINT { IDD = 285 };
    enum : int {
        IDC_INSTANCES = 1118, IDC_RUNS = 1117, IDC_END_TIME = 1120, IDC_ELAPSED = 1121, IDC_STATUS = 1083,
        IDC_NOTE = 1124, IDC_MESSAGES = 1085, IDC_REFRESH = 1023, IDC_CLEAR = 1022, IDC_HELP_BUTTON = 57670
    };

    explicit KvlRemoteScheduleTraceDlg(QWidget* parent = nullptr);
    // The caller's records (not owned); the chosen one is the first named
    // selected, else the first.
    void SetInstances(const CString& server, const CPtrList* instances, const char* selected);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    int ChosenInstance() const { return m_chosen; }
    int RunCount() const { return static_cast<int>(m_traces.size()); }

private:
    CString ChosenName() const;
    void Refresh();
    void ShowRun();
    void SetButtons();
    void InstanceChosen(int index);
    void RunChosen();
    void OpenMessages();
    void ClearRuns();

    QComboBox* m_instanceBox;
    QComboBox* m_runBox;
    CString m_strEnd, m_strElapsed, m_strStatus, m_strNote;
    mdlr::ScheduleWait m_wait;
    int m_chosen = 0;
    CString m_strServer;
    std::vector<const KvlRemoteScheduleInstanceInfo*> m_instances;
    mdlr::OwnedRecords<KvlRemoteScheduleInstanceTrace> m_traces;
};
