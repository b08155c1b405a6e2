// The definition sheet of a report (caption 3081): the server, the database
// and alias table, and the layout of the dimensions, as tabs or as wizard
// steps. Its run button (3080), left of OK or Back, ends it ready to run
// and is enabled only while the report could run.
#pragma once

#include "DatabasePage.h"
#include "LayoutPage.h"
#include "ServerPage.h"

#include <CPropertySheet.h>

class EssbaseReport;
class QPushButton;

class ReportSheet : public CPropertySheet {
public:
    enum : UINT { IDS_CAPTION = 3081 };
    enum : int { IDC_RUN = 3080 };

    ReportSheet(EssbaseReport& report, QWidget* parent, int firstPage);
    // Every page calls it after a change.
    void UpdateRunButton();
    // The sheet a page is in, when it is a report sheet.
    static ReportSheet* Of(const CPropertyPage* page);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    EssbaseReport& m_report;
    ServerPage m_serverPage;
    DatabasePage m_databasePage;
    LayoutPage m_layoutPage;
    QPushButton* m_run;
};
