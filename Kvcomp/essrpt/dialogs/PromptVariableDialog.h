// One prompt variable (template 21515): its name, prompt text, skip flag and
// default answer, and for a member prompt the modes that list its answers
// and relate the chosen member. The answers can be tried, or defaults set,
// in the variable prompt dialog, the answer list refilled from the outline.
#pragma once

#include <CDialog.h>

#include <mfc/CString.h>

class DulPromptVariable;
class EssbaseDimension;
class EssbaseMemberSelection;
class EssbaseReport;
class QComboBox;

class PromptVariableDialog : public CDialog {
public:
    enum : UINT { IDD = 21515 };
    enum : int {
        IDC_NAME = 1031,
        IDC_PROMPT_TEXT = 1067,
        IDC_SKIP = 1093,
        IDC_NO_DEFAULT = 1044,
        IDC_CURRENT_DEFAULT = 1045,
        IDC_USER_DEFAULT = 1046,
        IDC_DEFINE_DEFAULTS = 1079,
        IDC_TRY = 1096,
        IDC_LIST_MODE = 1066,
        IDC_RELATION_MODE = 1068,
        IDC_LIST_MODE_LABEL = 1097,
        IDC_RELATION_MODE_LABEL = 1098,
        IDC_NAME_LABEL = 1206,
        IDC_PROMPT_TEXT_LABEL = 1207,
        IDC_DEFAULT_GROUP = 1208,
    };

    // report, dimension and selection refill the answer list of a member
    // prompt or time series; a restriction's prompt has none of them.
    PromptVariableDialog(DulPromptVariable& variable, EssbaseReport* report, const EssbaseDimension* dimension,
                         EssbaseMemberSelection* selection, QWidget* parent);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    QLayout* BuildModes();
    void FillModes();
    void Store();
    void OnDefaultKind();
    void AskAnswers(int initializationType, int setType);
    bool IsMemberPrompt() const;

    DulPromptVariable& m_variable;
    EssbaseReport* m_report;
    const EssbaseDimension* m_dimension;
    EssbaseMemberSelection* m_selection;
    QComboBox* m_listMode;
    QComboBox* m_relationMode;
};
