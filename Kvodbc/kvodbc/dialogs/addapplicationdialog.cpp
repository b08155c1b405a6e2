/*
 * Keeps an editable combo box and m_application in step through the dialog's data exchange.
 * OnInitDialog fills the list and sets the member before the base class loads it into the box.
 * Edits re-test the OK button, and OnOK reads the text back, so the caller should use the name
 * only after IDOK.
 */
#include "addapplicationdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AddApplicationDialog::AddApplicationDialog(const QStringList& known, QWidget* parent)
    : CDialog(IDD, parent), m_known(known), m_box(KvControl<QComboBox>(this, IDC_APPLICATION))
{
    m_box->setEditable(true);
    // Otherwise Enter would add the typed text to the list.
    m_box->setInsertPolicy(QComboBox::NoInsert);
    auto* label = KvControl<QLabel>(this, IDC_APPLICATION_LABEL);
    label->setBuddy(m_box);
    auto* layout = new QVBoxLayout(this);  // the template's reading order
    layout->addWidget(label);
    layout->addWidget(m_box);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    connect(m_box, &QComboBox::editTextChanged, this, [this] { OnEditChangeApplication(); });
}

BOOL AddApplicationDialog::OnInitDialog()
{
    m_box->addItems(m_known);
    // Loading the members fills the box's text: the first known one.
    m_application = m_known.value(0);
    CDialog::OnInitDialog();
    // Covers an empty list, where no edit signal would come to disable OK.
    OnEditChangeApplication();
    return TRUE;
}

void AddApplicationDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_APPLICATION, m_application);
}

void AddApplicationDialog::OnEditChangeApplication()
{
    GetDlgItem<QPushButton>(IDOK)->setEnabled(!m_box->currentText().trimmed().isEmpty());
}

void AddApplicationDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Must follow UpdateData, which refills the member.
    m_application = m_application.trimmed();
    EndDialog(IDOK);
}
