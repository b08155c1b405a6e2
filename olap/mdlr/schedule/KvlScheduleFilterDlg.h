// The schedule manager's filter for one server: the execution host (or all
// hosts), the kind of scheduled file and the file's path on that server.
#pragma once

#include <CDialog.h>
#include <mfc/CString.h>

class QComboBox;

class KvlScheduleFilterDlg : public CDialog {
public:
    enum : UINT { IDD = 281 };
    enum : int { IDC_HOST = 676, IDC_KIND = 677, IDC_PATH = 187, IDC_BROWSE = 189, IDC_HELP_BUTTON = 57670 };

    explicit KvlScheduleFilterDlg(QWidget* parent = nullptr);
    // An empty host shows as all hosts; the kind text is the query or the
    // report type, anything else any kind.
    void SetValues(const CString& server, const CString& host, const CString& kind, const CString& path);
    void GetValues(CString& host, CString& kind, CString& path) const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    // A typed host or path holding a control character is refused: in the
    // filter's map stream it would make pairs of its own.
    static BOOL IsFilterText(const CString& text);

private:
    void FillHosts();
    void KindChanged();

    QComboBox* m_hostBox;
    QComboBox* m_kindBox;
    CString m_strHost;
    CString m_strPath;
    CString m_strServer;
    int m_nKind = 0;
};
