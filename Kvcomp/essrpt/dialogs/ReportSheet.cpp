#include "ReportSheet.h"

#include "EssRptDialogTexts.h"
#include "EssbaseReport.h"

#include <QHBoxLayout>
#include <QPushButton>

ReportSheet::ReportSheet(EssbaseReport& report, QWidget* parent, int firstPage)
    : CPropertySheet(IDS_CAPTION, parent, static_cast<UINT>(firstPage)), m_report(report), m_serverPage(report),
      m_databasePage(report), m_layoutPage(report)
{
    SetTextSource(&EssRptDialogTexts::Source());
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_serverPage);
    AddPage(&m_databasePage);
    AddPage(&m_layoutPage);
    // In the button row before Back, OK and the others, and first in the Tab order.
    m_run = KvControl<QPushButton>(this, IDC_RUN);
    m_run->setAutoDefault(false);
    QPushButton* back = GetDlgItem<QPushButton>(ID_WIZBACK);
    auto* row = qobject_cast<QHBoxLayout*>(back->parentWidget()->layout()->itemAt(1)->layout());
    if (row != nullptr)
        row->insertWidget(1, m_run);
    QWidget::setTabOrder(m_run, back);
}

ReportSheet* ReportSheet::Of(const CPropertyPage* page) { return dynamic_cast<ReportSheet*>(page->Sheet()); }

BOOL ReportSheet::OnInitDialog()
{
    const BOOL done = CPropertySheet::OnInitDialog();
    m_run->setText(LoadString(IDC_RUN));
    UpdateRunButton();
    return done;
}

void ReportSheet::UpdateRunButton() { m_run->setEnabled(m_report.CanRun()); }

// The run button leaves the shown page as OK would, then ends the sheet with its own code.
BOOL ReportSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<int>(wParam) != IDC_RUN)
        return CPropertySheet::OnCommand(wParam, lParam);
    CPropertyPage* page = GetActivePage();
    if (page == nullptr || (page->OnKillActive() && page->OnApply()))
        done(IDC_RUN);
    return TRUE;
}
