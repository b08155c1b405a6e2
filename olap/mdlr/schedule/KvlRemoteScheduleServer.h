// The schedule definition's execution-server page: the host that runs the
// instance and the credentials of the run, on the analysis server and on
// the query's data source (tested, which fills the library list) or for
// loading the OLAP report.
#pragma once

#include <CPropertyPage.h>
#include <mfc/CString.h>
#include <mfc/Maps.h>

class DulSelectStatement;
class QComboBox;
struct EssRptReport;

class KvlRemoteScheduleServer : public CPropertyPage {
public:
    enum : UINT { IDD = 278 };
    enum : int {
        IDC_PVX_USER = 595, IDC_ODBC_USER = 593, IDC_PVX_PASSWORD = 596, IDC_ODBC_PASSWORD = 594, IDC_HOST = 667,
        IDC_SERVER_LABEL = 679, IDC_SOURCE_LABEL = 680
    };

    KvlRemoteScheduleServer();
    // Before the page is added; report is null for a query.
    void LoadFromMap(CMapStringToString* map, const CString& server, DulSelectStatement* statement,
                     EssRptReport* report);
    void SaveToMap(CMapStringToString* map, BOOL olap);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    void DoDataExchange(CDataExchange* pDX) override;

    const CString& LibraryList() const { return m_strLibraryList; }

private:
    void LoadQueryCredentials(CMapStringToString* map);
    void LoadReportCredentials(CMapStringToString* map);
    void FillHosts();
    bool TestConnection();

    CString m_strPvxUser, m_strOdbcUser, m_strPvxPassword, m_strOdbcPassword, m_strHost;
    CString m_strServerLabel, m_strSourceLabel;
    QComboBox* m_hostBox;
    CString m_strServer, m_strSource, m_strLibraryList;
    DulSelectStatement* m_statement = nullptr;
    EssRptReport* m_report = nullptr;
    int m_odbcForm = 1;
    bool m_skipValidation = false;
    bool m_libraryListStale = true;
};
