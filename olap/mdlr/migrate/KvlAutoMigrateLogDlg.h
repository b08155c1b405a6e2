// The modeless log of a migration run: one row per file (date, time, file,
// status, message), a stop button for the run, and the log saved as a
// comma-separated file; closing an unsaved log asks first.
#pragma once

#include "MigrationText.h"

#include <CDialog.h>

#include <vector>

class KvlQueryListCtrl;

class KvlAutoMigrateLogDlg : public CDialog {
public:
    enum : UINT { IDD = 305 };
    enum : int { IDC_LOG = 736, IDC_STOP = 806, IDC_SAVE = 732 };
    enum : unsigned { kTextStarted = 5167 };

    KvlAutoMigrateLogDlg(int mode, const CString& title);
    ~KvlAutoMigrateLogDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    // A row stamped with the local date and time; status -1 shows none.
    void AddRow(const CString& file, int status, const CString& message);
    // The last row (stopped or done); stop off, save and close on.
    void Finish();
    BOOL StopRequested() const { return m_stopRequested; }
    BOOL LogSaved() const { return m_saved; }
    // Writes the log to path; a file that cannot be written whole gets a
    // message naming it and the log stays unsaved.
    BOOL SaveTo(const CString& path);

    KvlQueryListCtrl* List() const { return m_list; }
    const std::vector<mdlr::LogRow>& Rows() const { return m_rows; }

private:
    void Stop();
    void Save();
    void CloseLog();
    void FitShortColumns(const mdlr::LogRow& row);

    KvlQueryListCtrl* m_list;
    int m_mode;
    CString m_strTitle;
    BOOL m_stopRequested = FALSE;
    BOOL m_saved = FALSE;
    std::vector<mdlr::LogRow> m_rows;
};
