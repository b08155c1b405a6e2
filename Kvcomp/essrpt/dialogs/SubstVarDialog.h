// A substitution variable chosen for a member selection (template 21520)
// from the variables of the report's database.
#pragma once

#include <CDialog.h>

class EssbaseReport;
class EssbaseSelectedSubVar;
class QListWidget;

class SubstVarDialog : public CDialog {
public:
    enum : UINT { IDD = 21520 };
    enum : int { IDC_VARIABLES = 1101, IDC_VARIABLES_LABEL = 1227 };

    SubstVarDialog(const EssbaseReport& report, EssbaseSelectedSubVar& selection, QWidget* parent);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    const EssbaseReport& m_report;
    EssbaseSelectedSubVar& m_selection;
    QListWidget* m_variables;
};
