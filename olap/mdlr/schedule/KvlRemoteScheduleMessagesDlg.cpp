/*
 * Reads the messages of one instance from its server and shows the help of the selected one.
 * SetInstance must come before the dialog opens, because OnInitDialog reads at once. ReadMessages
 * keeps the records and the list rows in the same order, so ShowHelp can use the row number as the
 * index.
 */
#include "KvlRemoteScheduleMessagesDlg.h"

#include "MdlrTexts.h"

#include <KvQtString.h>
#include <KvlPVXControlServer.h>
#include <KvlShowCommonHelp.h>
#include <PVAPIKeys.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const unsigned kTextNoMessages = 2483;

} // namespace

KvlRemoteScheduleMessagesDlg::KvlRemoteScheduleMessagesDlg(QWidget* parent)
    : CDialog(IDD, parent), m_list(KvControl<QListWidget>(this, IDC_MESSAGES)),
      m_help(KvControl<QPlainTextEdit>(this, IDC_HELP_TEXT)), m_wait(this)
{
    SetTextSource(&mdlr::TextSource());
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_help->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 3);
    layout->addWidget(m_help, 2);
    layout->addLayout(KvButtonRow(this, {IDOK, IDC_REFRESH, IDC_HELP_BUTTON}));
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { ShowHelp(); });
    resize(460, 320);
}

void KvlRemoteScheduleMessagesDlg::SetInstance(const CString& server, const CString& instance)
{
    m_strServer = server;
    m_strInstance = instance;
}

BOOL KvlRemoteScheduleMessagesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ReadMessages();
    return TRUE;
}

BOOL KvlRemoteScheduleMessagesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_REFRESH:
        ReadMessages();
        return TRUE;
    case IDC_HELP_BUTTON:
        KvlShowCommonHelp(this, IDD);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void KvlRemoteScheduleMessagesDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_HELP_TEXT, m_strHelp);
}

void KvlRemoteScheduleMessagesDlg::ReadMessages()
{
    // Holds the wait state until the function returns.
    mdlr::ScheduleWaitLevel busy(m_wait);
    // The records go before the rows: a row change signalled while the list is being emptied then
    // finds no message and shows empty help.
    m_messages.clear();
    m_list->clear();
    if (KvlPVXControlServer* server = mdlr::LoggedInServer(m_strServer)) {
        CPtrList records;
        server->GetInstanceMessages(m_strInstance, records);
        m_messages = mdlr::TakeRecords<KvlRemoteScheduleInstanceMessage>(records);
    }
    for (const auto& message : m_messages)
        m_list->addItem(KvToQString(mdlr::RecordValue(*message, PVAPIKeys::MSG_TEXT)));
    // A failed log-in leaves m_messages empty as well, so it shows this line too.
    if (m_messages.empty())
        m_list->addItem(KvToQString(mdlr::Text(kTextNoMessages)));
    m_list->setCurrentRow(0);
    // Called directly because currentRowChanged comes only when the row number changes.
    ShowHelp();
}

// The selected message's help; none for the line saying there are none.
void KvlRemoteScheduleMessagesDlg::ShowHelp()
{
    // The no-messages line is row 0 with zero messages, so the range test gives it an empty text.
    const int row = m_list->currentRow();
    m_strHelp = row >= 0 && row < static_cast<int>(m_messages.size())
                    ? mdlr::RecordValue(*m_messages[static_cast<size_t>(row)], PVAPIKeys::MSG_HELP)
                    : CString();
    UpdateData(FALSE);
}
