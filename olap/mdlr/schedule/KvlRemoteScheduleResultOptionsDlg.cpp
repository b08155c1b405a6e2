/*
 * Edits where a scheduled instance writes its result, in which format and under which user.
 * LoadFromMap turns the instance's map into the page's members, and SaveToMap turns them back. In
 * between, the output name is shown without the format's extension and the password is held
 * decrypted; saving reverses both. Validate checks the page, from the local tests to the question
 * to the server about other instances that write the same file. The query flag decides which
 * format numbering applies and whether the four data options count.
 */
#include "KvlRemoteScheduleResultOptionsDlg.h"

#include "KvlRemoteServerScheduleDlg.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "ScheduleServer.h"
#include "ScheduleTiming.h"

#include <DulDataContainer.h>
#include <DulMessageBox.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvlCipher.h>
#include <KvlMetaDataXml.h>
#include <KvlOutputFileName.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxPaths.h>
#include <KvlWinApp.h>
#include <PVAPIKeys.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

const unsigned kResultPageChanged = 0x7F1;
const unsigned kResultConflict = 2458, kResultUnknownServer = 2459, kResultNoCredentials = 2476, kResultNoOutput = 2478,
               kResultDestination = 2479;
const unsigned kResultQueryDefault = 13, kResultReportDefault = 8;
const int kResultOutputLabel = 489;

CString ResultValue(const CMapStringToString& map, const char* key, bool& found)
{
    CString value;
    found = map.Lookup(key, value) != FALSE;
    return value;
}

// Without an application object the fallback decides. Case does not matter, and any text other
// than "yes" means no.
bool ResultProfileIsYes(const char* entry, const char* fallback)
{
    KvlWinApp* app = KvlWinApp::App();
    const CString value = app != nullptr ? app->GetProfileString("Options", entry, fallback) : CString(fallback);
    return value.CompareNoCase("yes") == 0;
}

CString ResultTrimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

} // namespace

// The signals used here, textEdited, activated and clicked, come from the user only, so filling
// the controls from code does not count as a change. Each handler that tests members calls
// ReadControls first.
KvlRemoteScheduleResultOptionsDlg::KvlRemoteScheduleResultOptionsDlg()
    : CPropertyPage(IDD), m_formatBox(KvControl<QComboBox>(this, IDC_FORMAT))
{
    SetTextSource(&mdlr::TextSource());
    auto* grid = new QGridLayout(this);
    grid->addWidget(KvControl<QLabel>(this, kResultOutputLabel), 0, 0);
    grid->addWidget(KvControl<QLineEdit>(this, IDC_OUTPUT), 0, 1);
    grid->addWidget(KvControl<QToolButton>(this, IDC_BROWSE), 0, 2);
    grid->addWidget(KvControl<QLabel>(this, IDC_FORMAT_LABEL), 1, 0);
    grid->addWidget(m_formatBox, 1, 1, 1, 2);
    // The five boxes take rows 2 to 6, the destination label 7, the user 8 and the password 9; row
    // 10 is empty and takes the spare height.
    int row = 2;
    for (int box : {IDC_SAVE_HEADINGS, IDC_APPLY_MASKS, IDC_DETAILS_ONLY, IDC_INCLUDE_SUMMARY, IDC_DEFAULT_PRINTER})
        grid->addWidget(KvControl<QCheckBox>(this, box), row++, 0, 1, 3);
    grid->addWidget(KvControl<QLabel>(this, IDC_DST_LABEL), row++, 0, 1, 3);
    grid->addWidget(KvControl<QLabel>(this, IDC_DST_USER_LABEL), row, 0);
    grid->addWidget(KvControl<QLineEdit>(this, IDC_DST_USER), row++, 1, 1, 2);
    grid->addWidget(KvControl<QLabel>(this, IDC_DST_PASSWORD_LABEL), row, 0);
    grid->addWidget(KvControl<QLineEdit>(this, IDC_DST_PASSWORD), row++, 1, 1, 2);
    grid->setRowStretch(row, 1);
    GetDlgItem<QLineEdit>(IDC_DST_PASSWORD)->setEchoMode(QLineEdit::Password);
    connect(GetDlgItem<QLineEdit>(IDC_OUTPUT), &QLineEdit::textEdited, this, [this] { OutputChanged(); });
    connect(m_formatBox, &QComboBox::activated, this, [this] {
        ReadControls();
        MaskAvailability();
        OutputChanged();
    });
    for (int edit : {IDC_DST_USER, IDC_DST_PASSWORD})
        connect(GetDlgItem<QLineEdit>(edit), &QLineEdit::textEdited, this, [this] {
            ReadControls();
            ButtonState();
        });
    connect(GetDlgItem<QCheckBox>(IDC_DETAILS_ONLY), &QCheckBox::clicked, this, [this] {
        ReadControls();
        GetDlgItem(IDC_INCLUDE_SUMMARY)->setEnabled(m_detailsOnly == 0);
    });
}

KvlRemoteScheduleResultOptionsDlg::~KvlRemoteScheduleResultOptionsDlg() = default;

// Reports have their own list of types, and their format numbers start 2 higher: a report type of
// 6 is format 8, the same number as kResultReportDefault. Queries use the type unchanged.
unsigned KvlRemoteScheduleResultOptionsDlg::FormatNumber() const
{
    if (m_queryForm != 0)
        return static_cast<unsigned>(DulDataContainer::GetOutputTypeFromName(m_strFormatName));
    return static_cast<unsigned>(DulDataContainer::GetRWOutputTypeFromName(m_strFormatName)) + 2;
}

CString KvlRemoteScheduleResultOptionsDlg::FormatExtension() const
{
    CString extension;
    DulDataContainer::GetFormatExtension(FormatNumber(), extension, m_queryForm);
    return extension;
}

// The order matters. The query flag and the format name come first because FormatExtension needs
// both; LoadDestination sets the servers that LoadOutputFile builds the path from; CutExtension
// works on the finished path.
void KvlRemoteScheduleResultOptionsDlg::LoadFromMap(CMapStringToString* map, BOOL query)
{
    m_queryForm = query ? 1 : 0;
    m_outputModified = 0; // each run of the sheet (a numbered copy too) proposes anew
    bool found = false;
    m_strInstanceId = ResultValue(*map, "instID", found);
    LoadOptions(map);
    m_defaultPrinter = ResultValue(*map, PVAPIKeys::OUTPUT_PRINTER, found) == "*DEFAULT" ? 1 : 0;
    // The default number stands for an instance without a stored format, which then also gets that
    // format's identifier.
    unsigned number = m_queryForm != 0 ? kResultQueryDefault : kResultReportDefault;
    m_strFormatId = ResultValue(*map, PVAPIKeys::OUTPUT_FORMAT, found);
    if (found)
        DulDataContainer::GetFormatFromUniqueID(number, m_strFormatId, m_queryForm);
    else
        DulDataContainer::GetFormatUniqueID(number, m_strFormatId, m_queryForm);
    DulDataContainer::GetFormatName(number, m_strFormatName, m_queryForm);
    LoadDestination(map);
    LoadOutputFile(map);
    CutExtension();
}

// A query's options from the instance, else from the program's settings.
void KvlRemoteScheduleResultOptionsDlg::LoadOptions(CMapStringToString* map)
{
    if (m_queryForm == 0) {
        m_saveHeadings = m_applyMasks = m_detailsOnly = m_includeSummary = 0;
        return;
    }
    // A stored value wins over the setting even when it is empty: "1" is on and any other stored
    // text is off.
    const auto option = [map](const char* key, bool fallback) {
        bool found = false;
        const CString value = ResultValue(*map, key, found);
        return found ? (value == "1" ? 1 : 0) : (fallback ? 1 : 0);
    };
    m_saveHeadings = option(PVAPIKeys::SAVE_HEADINGS, ResultProfileIsYes("SaveHeadingsWithData", "yes"));
    m_applyMasks = option(PVAPIKeys::APPLY_EDIT_MASKS, ResultProfileIsYes("ApplyEditMasksToFileData", "yes"));
    // The setting says the opposite of the option, hence the negation: with its default "no",
    // details only comes out as 1.
    m_detailsOnly = option(PVAPIKeys::OUTPUT_DETAILS_ONLY, !ResultProfileIsYes("IncludeSummaryDataWithFileData", "no"));
    m_includeSummary =
        option(PVAPIKeys::INCLUDE_SUMMARY_TEXT, ResultProfileIsYes("DisplaySummaryTextWithFileSummaries", "no"));
}

// The destination's user: the instance's own, else the one it runs under,
// else that of the log-in to its server.
void KvlRemoteScheduleResultOptionsDlg::LoadDestination(CMapStringToString* map)
{
    bool found = false;
    m_strDstServer = ResultValue(*map, PVAPIKeys::PVX_SERVER_DST, found);
    // User and password are taken as a pair from one source, so a password is looked up only where
    // its user was found.
    if (map->Lookup(PVAPIKeys::PVX_USER_DST, m_strUser))
        map->Lookup(PVAPIKeys::PVX_PWD_DST, m_strPassword);
    m_strSrcServer = ResultValue(*map, PVAPIKeys::PVX_SERVER, found);
    if (m_strUser.IsEmpty()) {
        if (map->Lookup(PVAPIKeys::PVX_USER, m_strUser)) {
            map->Lookup(PVAPIKeys::PVX_PWD, m_strPassword);
        } else if (KvlPVXControlServer* server = mdlr::LoggedInServer(m_strSrcServer)) {
            m_strUser = server->UserName();
            m_strPassword = server->Password();
        }
    }
    // From here the page holds the password in plain form. SaveToMap encrypts it again before it
    // goes into the map.
    if (!m_strPassword.IsEmpty())
        KvlPwdDecrypt(m_strPassword);
}

void KvlRemoteScheduleResultOptionsDlg::LoadOutputFile(CMapStringToString* map)
{
    bool found = false;
    const CString stored = ResultValue(*map, PVAPIKeys::OUTPUT_FILE, found);
    char dir[kKvlPartSize] = {}, name[kKvlPartSize] = {}, ext[kKvlPartSize] = {}, full[kKvlPathSize] = {};
    if (!found) {
        KvlSplitPath(ResultValue(*map, PVAPIKeys::REFOBJ_NAME, found), nullptr, dir, name, nullptr, nullptr);
        m_strDstServer = m_strSrcServer;
        KvlMakePath(full, m_strDstServer, dir, name, FormatExtension(), "pvx://");
        m_strOutput = full;
    } else if (!m_strDstServer.IsEmpty()) {
        KvlSplitPath(stored, nullptr, dir, name, ext, nullptr);
        KvlMakePath(full, m_strDstServer, dir, name, ext, "pvx://");
        m_strOutput = full;
        m_strMetadata = ResultValue(*map, "Metadata", found);
    } else {
        m_strOutput = stored;
    }
}

// The format's own extension is not shown; another one stays part of the name.
void KvlRemoteScheduleResultOptionsDlg::CutExtension()
{
    // In "a.b\out" the last dot is at 1 and the backslash at 3, so the dot belongs to the folder
    // and nothing is cut. With a format extension of ".txt", "sales.txt" becomes "sales" but
    // "sales.v2" stays whole.
    const int dot = m_strOutput.ReverseFind('.');
    if (m_strOutput.IsEmpty() || dot < 1 || dot < m_strOutput.ReverseFind('\\'))
        return;
    if (m_strOutput.Mid(dot).CompareNoCase(FormatExtension()) == 0)
        m_strOutput = m_strOutput.Left(dot);
}

void KvlRemoteScheduleResultOptionsDlg::SaveToMap(CMapStringToString* map)
{
    if (m_queryForm != 0) {
        map->SetAt(PVAPIKeys::SAVE_HEADINGS, m_saveHeadings ? "1" : "0");
        map->SetAt(PVAPIKeys::APPLY_EDIT_MASKS, m_applyMasks ? "1" : "0");
        map->SetAt(PVAPIKeys::OUTPUT_DETAILS_ONLY, m_detailsOnly ? "1" : "0");
        map->SetAt(PVAPIKeys::INCLUDE_SUMMARY_TEXT, m_includeSummary ? "1" : "0");
    }
    map->SetAt(PVAPIKeys::OUTPUT_PRINTER, m_defaultPrinter ? "*DEFAULT" : "");
    CString id;
    DulDataContainer::GetFormatUniqueID(FormatNumber(), id, m_queryForm);
    map->SetAt(PVAPIKeys::OUTPUT_FORMAT, id);
    const CString output = ResultTrimmed(m_strOutput);
    // For a file on the PC the user and password stay empty, and these empty values replace the
    // ones in the map.
    CString server, path = output, user, password;
    if (KvlIsRemoteFile(output)) {
        KvlParseRemotePath(output, server, path);
        map->SetAt("Metadata", m_strMetadata);
        user = m_strUser;
        password = m_strPassword;
    }
    // The server's address, port, packet size and timeout are copied into the instance only if the
    // server is known here.
    if (!server.IsEmpty()) {
        map->SetAt(PVAPIKeys::PVX_SERVER_DST, server);
        if (KvlPVXControlServer* entry = KvlPVXControlServerMgr::Instance()->ServerAt(server)) {
            map->SetAt(PVAPIKeys::PVX_SERVER_DST_ADDR, entry->IpAddress());
            map->SetAt(PVAPIKeys::PVX_SERVER_DST_PORT, entry->Port());
            map->SetAt(PVAPIKeys::PVX_SERVER_DST_PACKETSIZE, entry->PacketSize());
            map->SetAt(PVAPIKeys::PVX_SERVER_DST_TIMEOUT, entry->Timeout());
        }
    }
    // The cipher of the empty text is not empty: a PC file's password stays empty.
    if (!password.IsEmpty())
        KvlPwdEncrypt(password);
    map->SetAt(PVAPIKeys::PVX_USER_DST, user);
    map->SetAt(PVAPIKeys::PVX_PWD_DST, password);
    // The extension is added whatever the name looks like: "out.v2" with ".txt" is stored as
    // "out.v2.txt". The server name is not part of this path; it has its own key.
    map->SetAt(PVAPIKeys::OUTPUT_FILE, path + FormatExtension());
}

// Judges the members, not the controls, so they must be read in beforehand. A remote file needs
// both user and password, a PC file only a name.
BOOL KvlRemoteScheduleResultOptionsDlg::IsComplete() const
{
    const CString output = ResultTrimmed(m_strOutput);
    if (output.IsEmpty())
        return FALSE;
    return !KvlIsRemoteFile(output) || (!m_strUser.IsEmpty() && !m_strPassword.IsEmpty());
}

// Returns false every time, so that Validate can show the message and fail in one statement.
bool KvlRemoteScheduleResultOptionsDlg::Refuse(unsigned text, bool focusOutput)
{
    mdlr::MessageBox(mdlr::Text(text), MB_OK | MB_ICONEXCLAMATION);
    if (focusOutput)
        GetDlgItem(IDC_OUTPUT)->setFocus();
    return false;
}

// The tests that need no server come first, and the conflict search, which may have to log in,
// runs only on a name that passed them.
BOOL KvlRemoteScheduleResultOptionsDlg::Validate()
{
    if (!UpdateData(TRUE))
        return FALSE;
    const CString output = ResultTrimmed(m_strOutput);
    CString error, server, path = output;
    if (output.IsEmpty())
        return Refuse(kResultNoOutput, false);
    if (!ValidateOutputFileName(output, error)) {
        DulMessageBox(error, MB_OK);
        GetDlgItem(IDC_OUTPUT)->setFocus();
        return FALSE;
    }
    if (KvlIsRemoteFile(output)) {
        if (m_strUser.IsEmpty() || m_strPassword.IsEmpty())
            return Refuse(kResultNoCredentials, false);
        KvlParseRemotePath(output, server, path);
        if (KvlPVXControlServerMgr::Instance()->ServerAt(server) == nullptr)
            return Refuse(kResultUnknownServer, true);
    }
    // The path is passed without server and with the extension, just as SaveToMap stores it, so
    // the search compares like with like.
    if (!ConflictAccepted(path + FormatExtension()))
        return FALSE;
    if (!server.IsEmpty() && !m_strMetadata.IsEmpty()) {
        char name[kKvlPartSize] = {};
        KvlSplitPath(path, nullptr, nullptr, name, nullptr, nullptr);
        // The title in the metadata follows the new file name. SaveToMap writes m_strMetadata, so
        // the map gets this title only if validation ran first.
        ReplaceXmlElementValue(m_strMetadata, PVAPIKeys::SMUG_TITLE_ELEM, CString(name) + FormatExtension());
    }
    return TRUE;
}

// Another instance writing the same file is named in a question; the
// instance being edited does not count.
bool KvlRemoteScheduleResultOptionsDlg::ConflictAccepted(const CString& path)
{
    // Where the source server cannot be asked, the file is accepted without a question.
    KvlPVXControlServer* server = mdlr::LoggedInServer(m_strSrcServer);
    if (server == nullptr)
        return true;
    CMapStringToString filter;
    filter.SetAt(PVAPIKeys::ATTR_FILTER, "OUTPUT_FILE=" + path);
    // The wait display is the sheet's; when the page stands in another kind of sheet the cast
    // gives null and the search runs without it.
    auto* sheet = dynamic_cast<KvlRemoteServerScheduleDlg*>(Sheet());
    if (sheet != nullptr)
        sheet->BeginWait();
    CPtrList records;
    const int listed = server->ListScheduleInstances(filter, records);
    const auto found = mdlr::TakeRecords<KvlRemoteScheduleInstanceInfo>(records);
    if (sheet != nullptr)
        sheet->EndWait();
    // While "nightly" is edited, finding only "nightly" is no conflict; finding only "weekly", or
    // both, is one. A listing that did not return 0 counts as no conflict.
    const bool conflict = listed == 0 && (found.size() > 1 || (found.size() == 1 && found[0]->Name != m_strInstanceId));
    // Any answer but No accepts the shared file.
    if (!conflict || mdlr::MessageBox(mdlr::Text(kResultConflict), MB_YESNO) != IDNO)
        return true;
    GetDlgItem(IDC_OUTPUT)->setFocus();
    return false;
}
