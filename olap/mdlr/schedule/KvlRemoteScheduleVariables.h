// The schedule definition's prompt-variables page: each variable of the
// query or OLAP report with its values, set through the definition's own
// prompts, and written to the variables map the instance travels with.
#pragma once

#include <CPropertyPage.h>
#include <mfc/Maps.h>

class DulSelectStatement;
class QTreeWidget;
struct EssRptReport;

class KvlRemoteScheduleVariables : public CPropertyPage {
public:
    enum : UINT { IDD = 279 };
    enum : int { IDC_EDIT = 669, IDC_LIST = 671 };

    KvlRemoteScheduleVariables();
    // The OLAP report's variables when report is set, else the statement's.
    void SetDefinition(DulSelectStatement* statement, EssRptReport* report);
    // One entry per variable: its values in one text, ',' between them and
    // text values quoted.
    void SaveToMap(CMapStringToString* variables);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    QTreeWidget* List() const { return m_list; }

private:
    void FillList();
    void EditValues();

    QTreeWidget* m_list;
    DulSelectStatement* m_statement = nullptr;
    EssRptReport* m_report = nullptr;
};
