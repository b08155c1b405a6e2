/*
 * Runs the schedule wizard's page for where and as whom a scheduled query or report runs: the
 * host, the control server's log-in and the data source's log-in. LoadFromMap has to come before
 * OnInitDialog, which uses the server name it stores to list the hosts and fill the labels. Values
 * come from the map first, then from the profile, the server connection or the report. On leaving,
 * OnKillActive demands a host and a server log-in and, for a query with a stale library list, a
 * successful TestConnection. Passwords are plain in the members and enciphered only on their way
 * into the map.
 */
#include "KvlRemoteScheduleServer.h"

#include "DefinitionSources.h"
#include "KvlMdlrApp.h"
#include "KvlRemoteServerScheduleDlg.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "SchedulePageShow.h"
#include "ScheduleServer.h"
#include "ScheduleTiming.h"

#include <DulConnection.h>
#include <DulConnectionMgr.h>
#include <DulOdbcDataSource.h>
#include <DulSelectStatement.h>
#include <KvEssRpt.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvlCipher.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlWinApp.h>
#include <PVAPIKeys.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <odbcinst.h>

namespace {

const unsigned kServerPageChanged = 0x7F1;
const unsigned kServerAnyHost = 2463, kServerNoCredentials = 2476, kServerNoHost = 2477, kServerServerLabel = 2479,
               kServerSourceLabel = 2480;
const int kLabelHost = 674, kLabelPvxUser = 675, kLabelPvxPassword = 676, kLabelOdbcUser = 677,
          kLabelOdbcPassword = 678;
const char* const kLastHostSection = "PreviousValues";
const char* const kLastHostEntry = "RSMLastExecutionServer";

// found tells a missing key from one stored with an empty value; the returned text is empty in
// both cases. Each call overwrites it, so it speaks for the latest lookup only.
CString ServerMapValue(const CMapStringToString& map, const char* key, bool& found)
{
    CString value;
    found = map.Lookup(key, value) != FALSE;
    return value;
}

// The cipher works in place. Taking the text by value keeps the caller's string as it was, which
// lets SaveToMap encipher a password while the member stays readable for the page.
CString ServerDeciphered(CString text)
{
    KvlPwdDecrypt(text);
    return text;
}

CString ServerEnciphered(CString text)
{
    KvlPwdEncrypt(text);
    return text;
}

// The report getters deliver through an integer argument that carries the address of a CString, so
// only getters that write a CString may be passed.
CString ReportText(void (*get)(EssRptReport*, intptr_t), EssRptReport* report)
{
    CString text;
    get(report, reinterpret_cast<intptr_t>(&text));
    return text;
}

// Gives null without a statement or a list of sources, and also when the statement's source is not
// an ODBC one. Callers take null as nothing to ask, not as an error.
DulOdbcDataSource* QuerySource(DulSelectStatement* statement)
{
    const mdlr::SqlObjects objects{nullptr, KvlMdlrApp::Instance().DataSources(), nullptr};
    if (statement == nullptr || objects.sources == nullptr)
        return nullptr;
    return dynamic_cast<DulOdbcDataSource*>(mdlr::StatementDataSource(*statement, objects));
}

} // namespace

KvlRemoteScheduleServer::KvlRemoteScheduleServer()
    : CPropertyPage(IDD), m_hostBox(KvControl<QComboBox>(this, IDC_HOST))
{
    SetTextSource(&mdlr::TextSource());
    auto* grid = new QGridLayout(this);
    grid->addWidget(KvControl<QLabel>(this, kLabelHost), 0, 0);
    grid->addWidget(m_hostBox, 0, 1);
    grid->addWidget(KvControl<QLabel>(this, IDC_SERVER_LABEL), 1, 0, 1, 2);
    // The log-in for the server takes rows 2 and 3, the source label row 4 and its log-in rows 5
    // and 6. That leaves row at 7 for the stretch that pushes everything up.
    int row = 2;
    for (const auto& [label, edit] : {std::pair{kLabelPvxUser, IDC_PVX_USER}, std::pair{kLabelPvxPassword, IDC_PVX_PASSWORD}}) {
        grid->addWidget(KvControl<QLabel>(this, label), row, 0);
        grid->addWidget(KvControl<QLineEdit>(this, edit), row++, 1);
    }
    grid->addWidget(KvControl<QLabel>(this, IDC_SOURCE_LABEL), row++, 0, 1, 2);
    for (const auto& [label, edit] : {std::pair{kLabelOdbcUser, IDC_ODBC_USER}, std::pair{kLabelOdbcPassword, IDC_ODBC_PASSWORD}}) {
        grid->addWidget(KvControl<QLabel>(this, label), row, 0);
        grid->addWidget(KvControl<QLineEdit>(this, edit), row++, 1);
    }
    grid->setRowStretch(row, 1);
    for (int id : {IDC_PVX_PASSWORD, IDC_ODBC_PASSWORD})
        GetDlgItem<QLineEdit>(id)->setEchoMode(QLineEdit::Password);
}

void KvlRemoteScheduleServer::LoadFromMap(CMapStringToString* map, const CString& server,
                                          DulSelectStatement* statement, EssRptReport* report)
{
    bool found = false;
    m_strHost = ServerMapValue(*map, PVAPIKeys::HOST_NAME, found);
    KvlWinApp* app = KvlWinApp::App();
    // The last used host is a proposal only for a map without the key. A key stored empty is how
    // SaveToMap records any host, and it must not be replaced by the profile's entry.
    if (!found && app != nullptr)
        m_strHost = app->GetProfileString(kLastHostSection, kLastHostEntry);
    if (m_strHost.IsEmpty())
        m_strHost = mdlr::Text(kServerAnyHost);
    KvlPVXControlServer* connection = KvlPVXControlServerMgr::Instance()->ServerAt(server);
    // The log-in is tried only if the map names no user, and its password is taken as the
    // connection gives it. A password from the map is enciphered and has to be deciphered; a
    // failed lookup skips that step.
    if (!map->Lookup(PVAPIKeys::PVX_USER, m_strPvxUser) && connection != nullptr &&
        connection->Login(nullptr, nullptr) == 0) {
        m_strPvxUser = connection->UserName();
        m_strPvxPassword = connection->Password();
    } else if (map->Lookup(PVAPIKeys::PVX_PWD, m_strPvxPassword)) {
        KvlPwdDecrypt(m_strPvxPassword);
    }
    m_strServer = server;
    m_strSource.Empty();
    // Stale is the starting point, so a new query has to pass TestConnection. The two loaders
    // below clear the flag where no test is needed.
    m_libraryListStale = true;
    // Both have to be set before the loaders run, since these read the data source from
    // m_statement and the defaults from m_report.
    m_statement = statement;
    m_report = report;
    if (report != nullptr)
        LoadReportCredentials(map);
    else
        LoadQueryCredentials(map);
}

// The stored credentials; a new instance starts without them (the data
// source does not hand out its connections' users).
void KvlRemoteScheduleServer::LoadQueryCredentials(CMapStringToString* map)
{
    bool found = false;
    m_strSource = ServerMapValue(*map, PVAPIKeys::LOAD_SRC_DSN, found);
    // The statement is asked for its source only when the map has no source name; a stored name
    // wins even if the statement now uses another.
    if (DulOdbcDataSource* source = found ? nullptr : QuerySource(m_statement))
        m_strSource = source->DataSourceName();
    if (map->Lookup(PVAPIKeys::ODBC_USER, m_strOdbcUser)) {
        m_strOdbcPassword = ServerDeciphered(ServerMapValue(*map, PVAPIKeys::ODBC_PWD, found));
        m_strLibraryList = ServerMapValue(*map, PVAPIKeys::JDE_LIBRARYLIST, found);
        // found now speaks for the library list, the last key looked up. A stored user without a
        // stored list still leads to a connection test.
        m_libraryListStale = !found;
    }
    m_odbcForm = 1;
}

void KvlRemoteScheduleServer::LoadReportCredentials(CMapStringToString* map)
{
    bool found = false;
    m_strSource = ServerMapValue(*map, PVAPIKeys::LOAD_OLAP_SERVER, found);
    // Each value falls back to the report separately, so a map holding only the user still gets
    // its server and password from the report.
    if (!found)
        m_strSource = ReportText(EssRpt_Server, m_report);
    m_strOdbcUser = ServerMapValue(*map, PVAPIKeys::LOAD_OLAP_UID, found);
    if (!found)
        m_strOdbcUser = ReportText(EssRpt_User, m_report);
    m_strOdbcPassword = ServerMapValue(*map, PVAPIKeys::LOAD_OLAP_PWD, found);
    // Only the map's password is enciphered; the report's is used as it comes.
    m_strOdbcPassword = found ? ServerDeciphered(m_strOdbcPassword) : ReportText(EssRpt_Password, m_report);
    // With 0 here OnKillActive does not test a connection: the log-in belongs to an OLAP server,
    // not to an ODBC source.
    m_odbcForm = 0;
    m_libraryListStale = false;
}

void KvlRemoteScheduleServer::SaveToMap(CMapStringToString* map, BOOL olap)
{
    // The caller's flag decides which keys are written, not m_odbcForm. The source name goes into
    // the map only for OLAP; for a query the log-in and the library list are written.
    if (olap) {
        map->SetAt(PVAPIKeys::LOAD_OLAP_UID, m_strOdbcUser);
        map->SetAt(PVAPIKeys::LOAD_OLAP_PWD, ServerEnciphered(m_strOdbcPassword));
        map->SetAt(PVAPIKeys::LOAD_OLAP_SERVER, m_strSource);
    } else {
        map->SetAt(PVAPIKeys::ODBC_USER, m_strOdbcUser);
        map->SetAt(PVAPIKeys::ODBC_PWD, ServerEnciphered(m_strOdbcPassword));
        map->SetAt(PVAPIKeys::JDE_LIBRARYLIST, m_strLibraryList);
    }
    map->SetAt(PVAPIKeys::PVX_USER, m_strPvxUser);
    map->SetAt(PVAPIKeys::PVX_PWD, ServerEnciphered(m_strPvxPassword));
    // The entry for any host is a translated text, so the map gets an empty name in its place. The
    // profile keeps the text as shown.
    const bool anyHost = m_strHost == mdlr::Text(kServerAnyHost);
    map->SetAt(PVAPIKeys::HOST_NAME, anyHost ? CString() : m_strHost);
    if (KvlWinApp* app = KvlWinApp::App())
        app->WriteProfileString(kLastHostSection, kLastHostEntry, m_strHost);
}

// A server that is not listed or refuses the log-in leaves the default
// entry alone and no labels.
BOOL KvlRemoteScheduleServer::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_hostBox->clear();
    // This entry has to stay at index 0, because FillHosts falls back to that index.
    m_hostBox->addItem(KvToQString(mdlr::Text(kServerAnyHost)));
    KvlPVXControlServer* server = mdlr::LoggedInServer(m_strServer);
    if (server == nullptr)
        return TRUE;
    FillHosts();
    m_strServerLabel = mdlr::FormatText(kServerServerLabel, m_strServer);
    m_strSourceLabel = mdlr::FormatText(kServerSourceLabel, m_strSource);
    // Shows the two labels and the host, which FillHosts may just have replaced.
    UpdateData(FALSE);
    return TRUE;
}

// The hosts that run schedules: those of dynamic web reporting do not.
void KvlRemoteScheduleServer::FillHosts()
{
    // Outside the schedule sheet the cast gives null and the list is read without the wait state.
    auto* sheet = dynamic_cast<KvlRemoteServerScheduleDlg*>(Sheet());
    if (sheet != nullptr)
        sheet->BeginWait();
    CPtrList records;
    // The server is used without a test for null, so this may run only after OnInitDialog has
    // found it logged in.
    if (KvlPVXControlServer* server = mdlr::LoggedInServer(m_strServer); server->ListScheduleHosts("", records) == 0)
        for (const auto& host : mdlr::TakeRecords<KvlExecutionHostInfo>(records)) {
            const CString service = mdlr::RecordValue(*host, PVAPIKeys::SERVERSERVICE);
            if (service != PVAPIKeyValues::DYNAMIC_WEB_REPORTING)
                m_hostBox->addItem(KvToQString(mdlr::RecordValue(*host, PVAPIKeys::HOST_NAME)));
        }
    // When the listing fails the loop does not run, and this call is the one that takes over any
    // records already in the list.
    mdlr::TakeRecords<KvlExecutionHostInfo>(records);
    if (sheet != nullptr)
        sheet->EndWait();
    // A host the list does not offer gives way to the entry selected.
    const int exact = m_hostBox->findText(KvToQString(m_strHost), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_hostBox->setCurrentIndex(exact >= 0 ? exact : 0);
    // This second search ignores case and accepts a beginning. With "host1" listed, a stored
    // "HOST1" fails the exact search and index 0 is selected, but m_strHost keeps "HOST1" for the
    // UpdateData in OnInitDialog.
    if (m_hostBox->findText(KvToQString(m_strHost), Qt::MatchStartsWith) < 0)
        m_strHost = KvToCString(m_hostBox->currentText());
}

BOOL KvlRemoteScheduleServer::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    mdlr::ShowSchedulePage(Sheet(), PSWIZB_BACK | PSWIZB_NEXT, kServerPageChanged);
    return TRUE;
}

LRESULT KvlRemoteScheduleServer::OnWizardBack()
{
    // Going back must be possible with fields still empty. The flag lasts for one OnKillActive,
    // which clears it.
    m_skipValidation = true;
    return CPropertyPage::OnWizardBack();
}

BOOL KvlRemoteScheduleServer::OnKillActive()
{
    // Copies from before the exchange, as UpdateData overwrites the members. The comparison, which
    // ignores case, comes before the way out for going back, so a different log-in is still tested
    // on the next way forward.
    const CString user = m_strOdbcUser, password = m_strOdbcPassword;
    if (!UpdateData(TRUE))
        return FALSE;
    if (user.CompareNoCase(m_strOdbcUser) != 0 || password.CompareNoCase(m_strOdbcPassword) != 0)
        m_libraryListStale = true;
    if (m_skipValidation) {
        m_skipValidation = false;
        return CPropertyPage::OnKillActive();
    }
    // The host comes first, so with both missing only its message appears; 0 means that nothing is
    // missing.
    const unsigned missing = m_strHost.IsEmpty()                                       ? kServerNoHost
                             : m_strPvxUser.IsEmpty() || m_strPvxPassword.IsEmpty() ? kServerNoCredentials
                                                                                      : 0;
    if (missing != 0) {
        mdlr::MessageBox(mdlr::Text(missing), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The connection is the slow step and comes last. It is left out for reports and while the
    // library list still belongs to the log-in entered.
    if (m_odbcForm == 1 && m_libraryListStale && !TestConnection())
        return FALSE;
    return CPropertyPage::OnKillActive();
}

// A connection with the page's credentials that starts without the data
// source's last library list; the stored list is put back either way.
bool KvlRemoteScheduleServer::TestConnection()
{
    DulOdbcDataSource* source = QuerySource(m_statement);
    // Without an ODBC source there is nothing to connect to, and the page may be left.
    if (source == nullptr)
        return true;
    DulConnectionMgr manager(source, m_strOdbcUser, m_strOdbcPassword);
    const CString name = source->DataSourceName();
    char last[132] = {};
    SQLGetPrivateProfileString(name, "LASTLIBRARYLIST", "", last, sizeof last, "ODBC.INI");
    SQLWritePrivateProfileString(name, "LASTLIBRARYLIST", "", "ODBC.INI");
    DulConnection* connection = nullptr;
    const DataEngineReturnStatus status = manager.GetTemporaryConnection(connection);
    // The old list goes back before the status is looked at, so neither return below can skip it.
    SQLWritePrivateProfileString(name, "LASTLIBRARYLIST", last, "ODBC.INI");
    if ((status == Success || status == SuccessWithInfo) && connection != nullptr) {
        connection->LibraryList(m_strLibraryList);
        connection->UserId(m_strOdbcUser);
        connection->Password(m_strOdbcPassword);
        // From here the page can be left without another connection until a different user or
        // password is entered.
        m_libraryListStale = false;
        return true;
    }
    CString message;
    manager.ConnectionError().Message(message);
    mdlr::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void KvlRemoteScheduleServer::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PVX_USER, m_strPvxUser);
    DDX_Text(pDX, IDC_ODBC_USER, m_strOdbcUser);
    DDX_Text(pDX, IDC_PVX_PASSWORD, m_strPvxPassword);
    DDX_Text(pDX, IDC_ODBC_PASSWORD, m_strOdbcPassword);
    DDX_CBString(pDX, IDC_HOST, m_strHost);
    DDX_Text(pDX, IDC_SERVER_LABEL, m_strServerLabel);
    DDX_Text(pDX, IDC_SOURCE_LABEL, m_strSourceLabel);
    for (const auto& [id, text] : {std::pair{IDC_PVX_USER, &m_strPvxUser}, std::pair{IDC_ODBC_USER, &m_strOdbcUser}})
        if (pDX->m_bSaveAndValidate && !mdlr::IsMapText(*text)) {
            // Names the edit before failing, so that the focus goes to the refused user and not to
            // the last control exchanged.
            pDX->PrepareEditCtrl(id);
            pDX->Fail(mdlr::kTextControlCharacter);
        }
}
