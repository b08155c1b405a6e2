// KvlExpAssistantsDlg: before a new result column is made from an
// expression, the user chooses how to build it: by hand, with the
// if-then-else assistant or with the value substitution assistant.
#pragma once

#include "KvsqlExport.h"

#include <CDialog.h>
#include <mfc/CString.h>

class QLabel;
class QListWidget;

class KVSQL_EXPORT KvlExpAssistantsDlg : public CDialog {
public:
    enum : UINT { IDD = 71 };
    enum : int {
        IDC_PROMPT = 18621,
        IDC_ASSISTANTS = 18622,
        IDC_DESCRIPTION_GROUP = 18623,
        IDC_DESCRIPTION = 18624,
    };
    enum ExpAssistantsCategory : int { NewColumnAssistants = 0 };
    // The assistants of category 0, as the chosen assistant names them.
    enum Assistant : int { NoAssistant = -1, GeneralExpression = 0, IfThenElse = 1, ValueSubstitution = 2 };

    explicit KvlExpAssistantsDlg(ExpAssistantsCategory category = NewColumnAssistants, QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Help and F1 open the program's help at the dialog's own topic.
    void OnHelp() override;

    // After IDOK: the kind of the entry chosen; NoAssistant for a category
    // without assistants.
    int ChosenAssistant() const { return m_chosen; }
    const CString& Description() const { return m_description; }

private:
    void OnSelectionChange();

    QListWidget* m_list;
    QLabel* m_descriptionText;
    CString m_description;
    int m_chosen = NoAssistant;
    ExpAssistantsCategory m_category;
};
