// The server of a report definition (template 21500): typed or chosen from
// the known servers; leaving the page logs in and makes the report's
// database active. Remove (1004) forgets a known server.
#pragma once

#include <CPropertyPage.h>

class EssbaseReport;
class QComboBox;

class ServerPage : public CPropertyPage {
public:
    enum : UINT { IDD = 21500 };
    enum : int { IDC_SERVER = 1001, IDC_REMOVE = 1004, IDC_SERVER_LABEL = 1228 };

    explicit ServerPage(EssbaseReport& report);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnRemove();

    EssbaseReport& m_report;
    QComboBox* m_server;
};
