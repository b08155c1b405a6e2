// The applications page of the data-source sheet: the applications set up
// for this data source (the data source's own defaults first), each with
// its three switches, and adding or removing one.
#pragma once

#include "applicationlists.h"
#include "setuppages.h"

class QComboBox;

class ApplicationSetupPage : public SetupPage {
public:
    enum : UINT { IDD = 105, IDS_CAPTION = 758, IDS_DEFAULT_ENTRY = 653 };
    enum : int {
        IDC_REMOVE = 1002, IDC_ADD = 1003, IDC_JOURNALS = 1016, IDC_COLLECTION_REQUIRED = 1010,
        IDC_LIBRARY_PROMPT = 1011, IDC_APPLICATIONS = 1015, IDC_APPLICATIONS_LABEL = 1034,
    };
    ApplicationSetupPage();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    ApplicationLists& Lists() const;
    void ShowLists(int selected);
    void LoadSwitches();
    void StoreSwitches();
    void OnAdd();
    void OnRemove();
    QComboBox* m_list;
};
