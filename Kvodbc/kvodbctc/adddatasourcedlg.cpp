/*
 * Lets the user pick one of the installed drivers whose names begin with a given prefix. DoModal
 * gathers the candidates first and opens the dialog only for two or more; OnInitDialog then lists
 * them, and the data exchange ties the selection to m_driver.
 */
#include "adddatasourcedlg.h"

#include "connecttext.h"
#include "odbcsources.h"
#include "tctexts.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

CAddDataSourceDlg::CAddDataSourceDlg(QWidget* parent)
    : CDialog(IDD, parent), m_list(KvControl<QListWidget>(this, IDC_DRIVERS))
{
    SetTextSource(&TcTextSource::Get());
    auto* label = KvControl<QLabel>(this, IDC_DRIVER_LABEL);
    label->setBuddy(m_list);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

QStringList CAddDataSourceDlg::KestrovaDrivers(const QStringList& drivers, const QString& prefix)
{
    QStringList kept;
    for (const QString& driver : drivers)
        if (tc::BeginsWith(driver, prefix))
            kept.append(driver);
    return kept;
}

INT_PTR CAddDataSourceDlg::DoModal()
{
    m_candidates = KestrovaDrivers(tc::InstalledDrivers(), LoadString(tctext::DriverPrefix));
    if (m_candidates.isEmpty()) {
        QMessageBox::warning(parentWidget(), LoadString(tctext::ApplicationTitle), LoadString(tctext::ErrNoDriver));
        return IDCANCEL;
    }
    if (m_candidates.size() == 1) {
        // No window opens on this path, so no data exchange runs and m_driver must be set here.
        m_driver = m_candidates.front();
        return IDOK;
    }
    return CDialog::DoModal();
}

BOOL CAddDataSourceDlg::OnInitDialog()
{
    m_list->addItems(m_candidates);
    // Preselects the first driver, so that OK has a choice to return.
    m_list->setCurrentRow(0);
    return TRUE;
}

void CAddDataSourceDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_LBString(pDX, IDC_DRIVERS, m_driver);
}
