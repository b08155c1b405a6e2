/*
 * Narrows one server's schedules by execution host, kind of file and path. The caller hands text
 * values to SetValues, runs the dialog and reads them back with GetValues; in between, the members
 * hold what the fields show, with the all-hosts text standing for an empty host and a list
 * position standing for the kind. OnInitDialog fills the kind list before the base class moves the
 * members into the controls, then FillHosts asks the server for its hosts. SetValues must
 * therefore come before the dialog is run.
 */
#include "KvlScheduleFilterDlg.h"

#include "MdlrTexts.h"
#include "ScheduleServer.h"
#include "ScheduleTiming.h"

#include <KvQtString.h>
#include <KvlPVXControlServer.h>
#include <KvlShowCommonHelp.h>
#include <PVAPIKeys.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const unsigned kTextAllHosts = 2464, kTextAnyKind = 2490, kTextQueries = 2491, kTextReports = 2492;
const int kLabelFilterHost = 682, kLabelFilterKind = 683, kLabelFilterFile = 684;

} // namespace

KvlScheduleFilterDlg::KvlScheduleFilterDlg(QWidget* parent)
    : CDialog(IDD, parent), m_hostBox(KvControl<QComboBox>(this, IDC_HOST)),
      m_kindBox(KvControl<QComboBox>(this, IDC_KIND))
{
    SetTextSource(&mdlr::TextSource());
    m_hostBox->setEditable(true);
    auto* grid = new QGridLayout;
    grid->addWidget(KvControl<QLabel>(this, kLabelFilterHost), 0, 0);
    grid->addWidget(m_hostBox, 0, 1, 1, 2);
    grid->addWidget(KvControl<QLabel>(this, kLabelFilterKind), 1, 0);
    grid->addWidget(m_kindBox, 1, 1, 1, 2);
    grid->addWidget(KvControl<QLabel>(this, kLabelFilterFile), 2, 0);
    grid->addWidget(KvControl<QLineEdit>(this, IDC_PATH), 2, 1);
    grid->addWidget(KvControl<QPushButton>(this, IDC_BROWSE), 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDC_HELP_BUTTON}));
    connect(m_kindBox, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
    resize(420, 150);
}

void KvlScheduleFilterDlg::SetValues(const CString& server, const CString& host, const CString& kind,
                                     const CString& path)
{
    m_strServer = server;
    m_strPath = path;
    m_strHost = host.IsEmpty() ? mdlr::Text(kTextAllHosts) : host;
    // The number is a position in the kind list, so it must follow the order in which OnInitDialog
    // adds the texts: 0 any kind, 1 queries, 2 reports.
    m_nKind = kind == PVAPIKeyValues::DBQ_TYPE ? 1 : kind == PVAPIKeyValues::RPT_TYPE ? 2 : 0;
}

void KvlScheduleFilterDlg::GetValues(CString& host, CString& kind, CString& path) const
{
    // The all-hosts text is matched ignoring case, so typing it by hand also gives an empty host.
    host = m_strHost.CompareNoCase(mdlr::Text(kTextAllHosts)) == 0 ? CString() : m_strHost;
    kind = m_nKind == 1 ? PVAPIKeyValues::DBQ_TYPE : m_nKind == 2 ? PVAPIKeyValues::RPT_TYPE : "";
    path = m_strPath;
}

BOOL KvlScheduleFilterDlg::IsFilterText(const CString& text)
{
    return mdlr::IsMapText(text) ? TRUE : FALSE;
}

BOOL KvlScheduleFilterDlg::OnInitDialog()
{
    {
        // The first entry added to an empty box becomes current; unblocked, that signal would
        // reach KindChanged and set m_nKind to 0 before the caller's kind is shown.
        const QSignalBlocker quiet(m_kindBox);
        for (unsigned text : {kTextAnyKind, kTextQueries, kTextReports})
            m_kindBox->addItem(KvToQString(mdlr::Text(text)));
    }
    CDialog::OnInitDialog();
    // Choosing a file needs the remote file dialog, which this library does not have yet.
    GetDlgItem(IDC_BROWSE)->setEnabled(false);
    FillHosts();
    return TRUE;
}

// The server's execution hosts after the entry for all of them; a server
// that is not listed or refuses the log-in leaves only the fields' texts.
void KvlScheduleFilterDlg::FillHosts()
{
    m_hostBox->clear();
    KvlPVXControlServer* server = mdlr::LoggedInServer(m_strServer);
    if (server == nullptr) {
        UpdateData(FALSE);
        return;
    }
    CPtrList records;
    server->ListScheduleHosts("", records);
    m_hostBox->addItem(KvToQString(mdlr::Text(kTextAllHosts)));
    for (const auto& host : mdlr::TakeRecords<KvlExecutionHostInfo>(records))
        m_hostBox->addItem(KvToQString(mdlr::RecordValue(*host, PVAPIKeys::HOST_NAME)));
    UpdateData(FALSE);
    // A host the server does not list gives index -1, which clears the edit text; setEditText then
    // puts the host back, so the filter keeps it.
    m_hostBox->setCurrentIndex(m_hostBox->findText(KvToQString(m_strHost), Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (m_hostBox->currentIndex() < 0)
        m_hostBox->setEditText(KvToQString(m_strHost));
}

BOOL KvlScheduleFilterDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_HELP_BUTTON) {
        KvlShowCommonHelp(this, IDD);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void KvlScheduleFilterDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_HOST, m_strHost);
    DDX_CBIndex(pDX, IDC_KIND, m_nKind);
    DDX_Text(pDX, IDC_PATH, m_strPath);
    // The members are already filled when this check runs, and it applies only when saving;
    // PrepareEditCtrl names the field that Fail reports on.
    for (const auto& [id, text] : {std::pair{IDC_HOST, &m_strHost}, std::pair{IDC_PATH, &m_strPath}})
        if (pDX->m_bSaveAndValidate && !IsFilterText(*text)) {
            pDX->PrepareEditCtrl(id);
            pDX->Fail(mdlr::kTextControlCharacter);
        }
}

void KvlScheduleFilterDlg::KindChanged()
{
    // Index -1 means no entry is selected and leaves the last kind in place.
    if (m_kindBox->currentIndex() >= 0)
        m_nKind = m_kindBox->currentIndex();
}
