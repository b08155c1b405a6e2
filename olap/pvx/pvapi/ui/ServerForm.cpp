/*
 * Checks and edits one server definition in a dialog. OnInitDialog copies the caller's server into
 * five line edits; after that, each change of a text runs AcceptableDefinition over all five and
 * enables or disables OK. OnOK repeats the check and only then writes to the server, so a refused
 * or cancelled dialog leaves it as it was. The server is held by reference and must outlive the
 * form.
 */
#include "ServerForm.h"

#include "DbcsFont.h"
#include "FieldText.h"
#include "PvapiTexts.h"
#include "ThreeDText.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pvapi {

namespace {

bool IntegerIn(const std::string& text, long long low, long long high)
{
    long long value = 0;
    return ReadInteger(text, value) && value >= low && value <= high;
}

} // namespace

// otherNames must leave out the edited server's own name, or keeping that name would be refused.
// The numbers are still text here: a port of "0" or "65536" fails, "1" and "65535" pass. The upper
// bound 0x7FFFFFFF keeps packet size and time-out within the int that OnOK converts them to.
bool AcceptableDefinition(const ServerFields& f, const std::vector<std::string>& otherNames)
{
    for (const std::string* part : {&f.name, &f.address, &f.port, &f.packetSize, &f.timeout})
        if (!IsValidEntryPart(*part))
            return false;
    return IsValidServerName(f.name) && !f.address.empty() && IntegerIn(f.port, 1, 65535) &&
           IntegerIn(f.packetSize, 1, 0x7FFFFFFF) && IntegerIn(f.timeout, 1, 0x7FFFFFFF) &&
           std::find(otherNames.begin(), otherNames.end(), f.name) == otherNames.end();
}

TIPServerForm::TIPServerForm(ServerDefinition& server, std::vector<std::string> otherNames, QWidget* parent)
    : CDialog(IDD_PVAPI_SERVER, parent), m_server(server), m_otherNames(std::move(otherNames)),
      m_name(KvControl<QLineEdit>(this, IDC_NAME)), m_address(KvControl<QLineEdit>(this, IDC_ADDRESS)),
      m_port(KvControl<QLineEdit>(this, IDC_PORT)), m_packet(KvControl<QLineEdit>(this, IDC_PACKET)),
      m_timeout(KvControl<QLineEdit>(this, IDC_TIMEOUT))
{
    SetTextSource(&PvapiTextSource());
    auto* title = KvControl<TC_3dText>(this, IDC_SERVER_TITLE);
    auto* group = KvControl<QGroupBox>(this, IDC_DEFINITION_GROUP);
    auto* form = new QFormLayout(group);
    form->addRow(KvControl<QLabel>(group, IDC_NAME_LABEL), m_name);
    form->addRow(KvControl<QLabel>(group, IDC_ADDRESS_LABEL), m_address);
    form->addRow(KvControl<QLabel>(group, IDC_PORT_LABEL), m_port);
    form->addRow(KvControl<QLabel>(group, IDC_PACKET_LABEL), m_packet);
    form->addRow(KvControl<QLabel>(group, IDC_TIMEOUT_LABEL), m_timeout);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(group);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    // Connected after the button row is made, because OnChange looks up the OK button and uses it
    // at once.
    for (QLineEdit* edit : {m_name, m_address, m_port, m_packet, m_timeout})
        connect(edit, &QLineEdit::textChanged, this, [this] { OnChange(); });
    ApplyDbcsFont(this, {GetDlgItem(IDOK), GetDlgItem(IDCANCEL)}, title);
}

BOOL TIPServerForm::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_name->setText(QString::fromStdString(m_server.name));
    m_address->setText(QString::fromStdString(m_server.address));
    m_port->setText(QString::fromStdString(m_server.port));
    m_packet->setText(QString::number(m_server.packetSize));
    m_timeout->setText(QString::number(m_server.timeout));
    m_name->setFocus();
    // Sets OK from the five texts together; a setText that changes nothing raises no textChanged.
    OnChange();
    // By the MFC convention, FALSE says that the focus has already been placed.
    return FALSE;
}

ServerFields TIPServerForm::Fields() const
{
    return {m_name->text().toStdString(), m_address->text().toStdString(), m_port->text().toStdString(),
            m_packet->text().toStdString(), m_timeout->text().toStdString()};
}

void TIPServerForm::OnChange()
{
    GetDlgItem(IDOK)->setEnabled(AcceptableDefinition(Fields(), m_otherNames));
}

void TIPServerForm::OnOK()
{
    const ServerFields f = Fields();
    if (!AcceptableDefinition(f, m_otherNames))
        return;
    m_server.name = f.name;
    m_server.address = f.address;
    m_server.port = f.port;
    // std::stoi throws on text that is no number or too big for an int; the check above rules out
    // both, so it has to come first.
    m_server.packetSize = std::stoi(f.packetSize);
    m_server.timeout = std::stoi(f.timeout);
    EndDialog(IDOK);
}

} // namespace pvapi
