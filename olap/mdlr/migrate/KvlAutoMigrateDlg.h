// The migration dialog: query files (mode 1) or report files (any other mode)
// chosen on an analysis server, the data sources and OLAP servers their
// definitions need connected, and the run that hands each file to the host's
// callback while the log window lists it.
#pragma once

#include "MigrationRun.h"

#include <CDialog.h>

#include <memory>
#include <vector>

class DulDataSourceManager;
class KvlAutoMigrateLogDlg;
class QComboBox;
class QListWidget;

class KvlAutoMigrateDlg : public CDialog {
public:
    enum : UINT { IDD = 77 };
    enum : int {
        IDC_CHOOSE = 17969, IDC_FOLDER = 17978, IDC_COLLAPSE = 17971, IDC_SOURCES = 17973, IDC_CONNECT = 17974,
        IDC_OLAP_SERVERS = 17983, IDC_OLAP_LOGIN = 17984, IDC_CONNECTED = 652, IDC_START = 17968,
        IDC_STEP_FILES = 17980, IDC_STEP_CONNECT = 17981, IDC_STEP_START = 17982, IDC_HELP_BUTTON = 57670
    };

    // The data sources are the caller's and outlive the dialog.
    KvlAutoMigrateDlg(int mode, mdlr::AutoMigrateCallback callback, DulDataSourceManager& sources,
                      QWidget* parent = nullptr);
    ~KvlAutoMigrateDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    // What the file dialog gave: the folder (the log's title) and the
    // remote paths, each ended by a TAB; connecting is possible from then on.
    void TakeChosenFiles(const CString& folder, const CString& files);
    // The log of the last run; null before the first.
    KvlAutoMigrateLogDlg* Log() const { return m_logs.empty() ? nullptr : m_logs.back().get(); }

private:
    void FillChoices();
    void ChooseFiles();
    void ConnectDataSource();
    void LogInToOlapServer();
    void MoveToConnected(QComboBox* box);
    void StartRun();
    void EnableControls(bool enable);

    mdlr::MigrationSettings m_settings;
    CString m_strFolder;
    CString m_strFiles;
    QComboBox* m_sources;
    QComboBox* m_olapServers;
    QListWidget* m_connected;
    // Every run's log stays open until the user closes it: a later run never
    // takes an unsaved one away.
    std::vector<std::unique_ptr<KvlAutoMigrateLogDlg>> m_logs;
    bool m_running = false;
};
