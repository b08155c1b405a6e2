/*
 * Edits a report's output options on copies held in the dialog's members. The constructor copies
 * the options in, DoDataExchange moves them between members and controls, and OnOK writes them
 * back, so a cancelled dialog changes nothing. A new option needs a step in each of these places.
 */
#include "EssbaseOptionsDialog.h"

#include "EssRptDialogTexts.h"
#include "EssbaseReport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

EssbaseOptionsDialog::EssbaseOptionsDialog(EssbaseReportOptions& options, QWidget* parent)
    : CDialog(IDD, parent), m_options(options), m_suppressMissing(options.suppressMissing),
      m_suppressZero(options.suppressZero), m_suppressShared(options.suppressDuplicateShared),
      m_sparse(options.generateSparse), m_descriptionFormat(options.descriptionFormat)
{
    SetTextSource(&EssRptDialogTexts::Source());
    auto* layout = new QVBoxLayout(this);
    for (int id : {IDC_SUPPRESS_MISSING, IDC_SUPPRESS_ZERO, IDC_SUPPRESS_SHARED, IDC_SPARSE})
        layout->addWidget(KvControl<QCheckBox>(this, id));
    auto* names = KvControl<QGroupBox>(this, IDC_NAMES_GROUP);
    auto* nameLayout = new QVBoxLayout(names);
    auto* group = new QButtonGroup(names);
    for (int id : {IDC_ALIASES, IDC_ALIAS_AND_NAME, IDC_NAME_AND_ALIAS, IDC_NAMES}) {
        auto* button = KvControl<QRadioButton>(names, id);
        // The button's number is its offset from the first id, 6052 - 6050 = 2 for instance, in
        // the same order as the values of descriptionFormat.
        group->addButton(button, id - IDC_ALIASES);
        nameLayout->addWidget(button);
    }
    layout->addWidget(names);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

void EssbaseOptionsDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_SUPPRESS_MISSING, m_suppressMissing);
    DDX_Check(pDX, IDC_SUPPRESS_ZERO, m_suppressZero);
    DDX_Check(pDX, IDC_SUPPRESS_SHARED, m_suppressShared);
    DDX_Check(pDX, IDC_SPARSE, m_sparse);
    DDX_Radio(pDX, IDC_ALIASES, m_descriptionFormat);
}

void EssbaseOptionsDialog::OnOK()
{
    // If the exchange fails, the dialog stays open and the report's options are untouched.
    if (!UpdateData(TRUE))
        return;
    m_options.suppressMissing = m_suppressMissing;
    m_options.suppressZero = m_suppressZero;
    m_options.suppressDuplicateShared = m_suppressShared;
    m_options.generateSparse = m_sparse;
    m_options.descriptionFormat = m_descriptionFormat;
    EndDialog(IDOK);
}
