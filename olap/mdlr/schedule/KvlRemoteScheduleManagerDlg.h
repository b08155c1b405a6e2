// The remote schedule manager: one analysis server's schedule instances as a
// list, filtered by file, kind and host; new, copied, edited, deleted and
// run instances, and their runs and messages.
#pragma once

#include "ManagerRules.h"
#include "ScheduleServer.h"
#include "ScheduleWait.h"

#include <CDialog.h>
#include <mfc/CString.h>
#include <mfc/Lists.h>
#include <mfc/Maps.h>

class KvlPVXControlServer;
class KvlRemoteServerScheduleDlg;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class KvlRemoteScheduleManagerDlg : public CDialog {
public:
    enum : UINT { IDD = 280 };
    enum : int {
        IDC_LIST = 652, IDC_SERVER = 672, IDC_DELETE = 110, IDC_EDIT = 259, IDC_COPY = 1001, IDC_RUN_NOW = 133,
        IDC_NEW = 517, IDC_MESSAGES = 1002, IDC_HELP_BUTTON = 57670, IDC_REFRESH = 689, IDC_FILTER = 518
    };

    explicit KvlRemoteScheduleManagerDlg(QWidget* parent = nullptr);
    ~KvlRemoteScheduleManagerDlg() override;

    // Sets the server and filter from the arguments (each may be null) and
    // runs the window; a file path may be a full analysis-server path.
    static INT_PTR Run(const char* server, const char* hostName, const char* instanceType, const char* filePath);
    // New runs at once when the file has no instance.
    void SetOpenedForFile(BOOL opened) { m_bForFile = opened; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    QTreeWidget* List() const { return m_list; }
    int SortKey() const { return m_sortKey; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    QLayout* BuildButtons();
    void FirstShowing();
    void Refresh();
    void FillRows(mdlr::ColumnWidths& widths, bool loaded);
    bool GetColumnWidths(mdlr::ColumnWidths& widths);
    void StoreColumnWidths();
    void Sort();
    void ColumnClicked(int column);
    void UpdateButtons();
    void ManageRight();
    void ServerChanged();
    void EditFilter();
    void SelectIdentifier(const CString& identifier);
    const KvlRemoteScheduleInstanceInfo* RecordOf(QTreeWidgetItem* item) const;
    const KvlRemoteScheduleInstanceInfo* SelectedRecord() const;
    KvlPVXControlServer* ConnectedServer() const;
    void BeginBusy();
    void EndBusy();
    void DeleteRecords();

    // The commands (ScheduleManagerCommands.cpp).
    void OnNew();
    void OnCopy();
    void OnEdit();
    void OnDelete();
    void OnRunNow();
    void OnMessages();

    QTreeWidget* m_list;
    QComboBox* m_serverBox;
    CString m_strServer;
    BOOL m_bForFile = FALSE;
    mdlr::ScheduleWait m_busy;
    bool m_widthsRead = false;
    int m_sortKey = 0;
    bool m_initialised = false;
    QSize m_initialSize;
    QSize m_clientSize;
    CPtrList m_records;
};
