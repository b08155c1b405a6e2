/*
 * Edits which rows of a report rank at the top and bottom, by which column and within which group.
 * OnInitDialog loads the definition into the controls, OnSides enables a count only while its box
 * is checked, and OnOK writes the controls back, with ReadSides deciding whether the dialog may
 * close. Columns are counted after the row headers in the box but from the first result column in
 * the definition, so both directions shift by the header count.
 */
#include "TopBottomDialog.h"

#include "ColumnCombo.h"
#include "CountEdit.h"
#include "EssGroupChoice.h"
#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssUserNumbers.h"
#include "EssbaseResultSet.h"

#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TopBottomDialog::TopBottomDialog(const EssbaseResultSet* result, EssbaseTopBottom& topBottom, EssbaseOrderBy& orderBy,
                                 QWidget* parent)
    : CDialog(IDD, parent), m_result(result), m_topBottom(topBottom), m_orderBy(orderBy),
      m_column(KvControl<ColumnCombo>(this, IDC_COLUMN)), m_group(KvControl<QComboBox>(this, IDC_GROUP))
{
    SetTextSource(&EssRptDialogTexts::Source());
    auto* grid = new QGridLayout;
    grid->addWidget(KvControl<QLabel>(this, IDC_COLUMN_LABEL), 0, 0);
    grid->addWidget(m_column, 0, 1);
    auto* top = KvControl<QCheckBox>(this, IDC_TOP);
    m_topCount = KvControl<CountEdit>(this, IDC_TOP_COUNT);
    grid->addWidget(top, 1, 0);
    grid->addWidget(m_topCount, 1, 1);
    auto* bottom = KvControl<QCheckBox>(this, IDC_BOTTOM);
    m_bottomCount = KvControl<CountEdit>(this, IDC_BOTTOM_COUNT);
    grid->addWidget(bottom, 2, 0);
    grid->addWidget(m_bottomCount, 2, 1);
    grid->addWidget(KvControl<QLabel>(this, IDC_GROUP_LABEL), 3, 0);
    grid->addWidget(m_group, 3, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    for (QCheckBox* box : {top, bottom})
        connect(box, &QCheckBox::toggled, this, [this] { OnSides(); });
}

BOOL TopBottomDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int rowHeaders = m_result != nullptr ? m_result->GetRowHeaderCount() : 0;
    m_column->Fill(KvToQString(EssRptTexts::Load(kEssRptColumnPrefix)), m_result, true);
    // With 2 row headers, column 5 selects entry 3; column 1 is a row header and -1 is none, so
    // both select nothing.
    m_column->setCurrentIndex(m_topBottom.column >= rowHeaders ? m_topBottom.column - rowHeaders : -1);
    EssGroupChoice::Fill(m_group, m_result, m_topBottom.rowGroup);
    m_topCount->SetText(QString::number(m_topBottom.topCount));
    m_bottomCount->SetText(QString::number(m_topBottom.bottomCount));
    GetDlgItem<QCheckBox>(IDC_TOP)->setChecked(m_topBottom.top);
    GetDlgItem<QCheckBox>(IDC_BOTTOM)->setChecked(m_topBottom.bottom);
    // Setting a box to the state it already has sends no toggled signal, so the counts are enabled
    // or disabled here as well.
    OnSides();
    // The check boxes name their counts.
    m_topCount->setAccessibleName(GetDlgItemText(IDC_TOP).remove('&'));
    m_bottomCount->setAccessibleName(GetDlgItemText(IDC_BOTTOM).remove('&'));
    return TRUE;
}

void TopBottomDialog::OnSides()
{
    m_topCount->setEnabled(GetDlgItem<QCheckBox>(IDC_TOP)->isChecked());
    m_bottomCount->setEnabled(GetDlgItem<QCheckBox>(IDC_BOTTOM)->isChecked());
}

// The counts of the sides that are on must read whole; a side that is off
// keeps its count unless its text reads.
bool TopBottomDialog::ReadSides()
{
    m_topBottom.top = GetDlgItem<QCheckBox>(IDC_TOP)->isChecked();
    m_topBottom.bottom = GetDlgItem<QCheckBox>(IDC_BOTTOM)->isChecked();
    // Both counts are read before the test below; inside it, the short circuit would skip the text
    // of a side that is off.
    const bool topRead = EssUserNumbers::ReadCount(m_topCount->Text(), m_topBottom.topCount);
    const bool bottomRead = EssUserNumbers::ReadCount(m_bottomCount->Text(), m_topBottom.bottomCount);
    // A side that is off passes whatever its text: top on with 10 and bottom off with "x" is
    // accepted, but with bottom on it is refused.
    return (!m_topBottom.top || (topRead && m_topBottom.IsTopValid())) &&
           (!m_topBottom.bottom || (bottomRead && m_topBottom.IsBottomValid()));
}

void TopBottomDialog::OnOK()
{
    const int rowHeaders = m_result != nullptr ? m_result->GetRowHeaderCount() : 0;
    // The reverse of the shift in OnInitDialog: entry 3 after 2 row headers is stored as column 5,
    // and no entry as -1.
    m_topBottom.column = m_column->currentIndex() >= 0 ? rowHeaders + m_column->currentIndex() : -1;
    // Groups are stored one below their entry: entry 0 becomes -1 and entry 2 becomes 1.
    m_topBottom.rowGroup = m_group->currentIndex() - 1;
    if (!ReadSides()) {
        KvlMessageBox(this, EssRptTexts::Load(kEssRptTopBottomInvalid), EssRptModule::ApplicationName(),
                      MB_OK | MB_ICONWARNING);
        // The dialog stays open so that the user can correct the entry.
        return;
    }
    // An active ranking imposes its group on the sort order: ranking group 1 turns order group 0
    // into 1. With both sides off the order keeps its own group.
    if ((m_topBottom.top || m_topBottom.bottom) && m_orderBy.rowGroup != m_topBottom.rowGroup)
        m_orderBy.rowGroup = m_topBottom.rowGroup;
    EndDialog(IDOK);
}
