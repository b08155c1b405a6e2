/*
 * Collects the name, address, port, packet size and timeout of a server, for a new entry or an
 * existing one, as m_titleId decides. The port is checked while it is typed; the values as a whole
 * are checked on OK. The dialog does not store the server itself: after IDOK the caller finds the
 * accepted values in the members, so it must set m_titleId, and any values to edit, before the
 * dialog opens.
 */
#include "KvlPvxAddServerDlg.h"

#include "KvlPVXControlServerMgr.h"
#include "PvxDialogTexts.h"
#include "ServerEntryText.h"
#include "ServerFieldRules.h"

#include <DulMessageBox.h>
#include <KvlShowCommonHelp.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <string>

KvlPvxAddServerDlg::KvlPvxAddServerDlg(QWidget* parent)
    : CDialog(IDD, parent), m_nameEdit(KvControl<QLineEdit>(this, IDC_NAME)),
      m_addressEdit(KvControl<QLineEdit>(this, IDC_ADDRESS)), m_portEdit(KvControl<QLineEdit>(this, IDC_PORT)),
      m_packetSizeEdit(KvControl<QLineEdit>(this, IDC_PACKET_SIZE)),
      m_timeoutEdit(KvControl<QLineEdit>(this, IDC_TIMEOUT))
{
    auto* form = new QFormLayout;
    form->addRow(KvControl<QLabel>(this, IDC_NAME_LABEL), m_nameEdit);
    form->addRow(KvControl<QLabel>(this, IDC_ADDRESS_LABEL), m_addressEdit);
    form->addRow(KvControl<QLabel>(this, IDC_PORT_LABEL), m_portEdit);
    form->addRow(KvControl<QLabel>(this, IDC_PACKET_SIZE_LABEL), m_packetSizeEdit);
    form->addRow(KvControl<QLabel>(this, IDC_TIMEOUT_LABEL), m_timeoutEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
    // textChanged also fires for changes made by code, so a port filled in from m_port is checked
    // as well.
    connect(m_portEdit, &QLineEdit::textChanged, this, [this] { OnChangePort(); });
}

BOOL KvlPvxAddServerDlg::OnInitDialog()
{
    // The text for m_titleId is put in front of the title the dialog already has.
    setWindowTitle(LoadString(m_titleId) + " " + windowTitle());
    CDialog::OnInitDialog();
    QLineEdit* first = m_nameEdit;
    // The name is fixed while editing, so the focus starts on the address, the first field that
    // can be changed.
    if (m_titleId == IDS_EDIT) {
        m_nameEdit->setEnabled(false);
        first = m_addressEdit;
    }
    first->setFocus();
    first->selectAll();
    // By the MFC convention, FALSE says the focus has been set here and must not be moved to the
    // first control.
    return FALSE;
}

void KvlPvxAddServerDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
    DDX_Text(pDX, IDC_PORT, m_port);
    DDX_Text(pDX, IDC_PACKET_SIZE, m_packetSize);
    DDX_Text(pDX, IDC_TIMEOUT, m_timeout);
}

// A bad character empties the whole field and not just the last keystroke. The clear() enters this
// slot once more, with an empty text.
void KvlPvxAddServerDlg::OnChangePort()
{
    if (kvpvx::ValidPortText(m_portEdit->text().toUtf8().constData()))
        return;
    DulMessageBox(kvpvx::kTextBadPort, MB_OK, nullptr);
    m_portEdit->clear();
}

// The values must first form a valid entry; only then is the name looked up. The lookup is skipped
// while editing, where the server's own entry would be found and refused as a duplicate.
bool KvlPvxAddServerDlg::CheckName()
{
    std::string entry;
    unsigned refusal = 0;
    if (!kvpvx::EntryText(m_name, m_address, m_port, m_packetSize, m_timeout, entry))
        refusal = kvpvx::kTextRefusedServerValue;
    else if (m_titleId != IDS_EDIT && KvlPVXControlServerMgr::Instance()->ServerAt(m_name) != nullptr)
        refusal = kvpvx::kTextServerExists;
    // Text id 0 stands for no refusal; anything else is the message to show.
    if (refusal == 0)
        return true;
    DulMessageBox(refusal, MB_OK, nullptr);
    m_nameEdit->setFocus();
    return false;
}

void KvlPvxAddServerDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Trimmed after UpdateData has filled the member and before CheckName, so " Sales " is
    // compared and returned as "Sales".
    m_name.TrimLeft();
    m_name.TrimRight();
    if (CheckName())
        EndDialog(IDOK);
}

void KvlPvxAddServerDlg::OnHelp()
{
    KvlShowCommonHelp(this, IDD);
}
