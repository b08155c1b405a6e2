/*
 * Offers the names of the report's substitution variables and writes the picked one into the
 * caller's selection on OK. List row and variable index are the same number, so the list must stay
 * unsorted.
 */
#include "SubstVarDialog.h"

#include "EssRptDialogTexts.h"
#include "EssbaseReport.h"

#include <KvQtString.h>

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

SubstVarDialog::SubstVarDialog(const EssbaseReport& report, EssbaseSelectedSubVar& selection, QWidget* parent)
    : CDialog(IDD, parent), m_report(report), m_selection(selection),
      m_variables(KvControl<QListWidget>(this, IDC_VARIABLES))
{
    SetTextSource(&EssRptDialogTexts::Source());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KvControl<QLabel>(this, IDC_VARIABLES_LABEL));
    layout->addWidget(m_variables);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

BOOL SubstVarDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    const EssbaseSubstitutionVariableList& variables = m_report.substitutionVariables;
    // The first variable is the fallback when the selection names none of those listed; an empty
    // list gives row -1.
    int chosen = variables.IsEmpty() ? -1 : 0;
    for (int i = 0; i < variables.GetSize(); ++i) {
        m_variables->addItem(KvToQString(variables[i].GetName()));
        if (variables[i].GetName() == m_selection.GetVariable().GetName())
            chosen = i;
    }
    m_variables->setCurrentRow(chosen);
    return TRUE;
}

void SubstVarDialog::OnOK()
{
    // With no row the selection stays as it was, and the dialog still ends with IDOK.
    const int chosen = m_variables->currentRow();
    if (chosen >= 0)
        m_selection.SetVariable(m_report.substitutionVariables[chosen]);
    EndDialog(IDOK);
}
