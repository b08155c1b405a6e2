/*
 * Builds the schedule sheet for a definition file held on the analysis server. SetNewInstance
 * reads the bytes and loads them into m_definition, whose statement or report the server and
 * variables pages then use, so loading must succeed before the sheet runs. After the user accepts,
 * SaveInstanceKeys and the page savers write the emptied maps anew. The report-file sheet differs
 * in its instance type and in cutting the definition out of the file first. The sheet kinds at the
 * end tie each sheet to a file extension.
 */
#include "KvlRemoteServerScheduleDBQDlg.h"

#include "DefinitionSources.h"
#include "EmbeddedDefinition.h"
#include "KvlMdlrApp.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <DulDataSource.h>
#include <DulSelectStatement.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxPaths.h>
#include <PVAPIKeys.h>

#include <memory>

namespace {

const unsigned kTextUnreadableFile = 2454;

} // namespace

KvlRemoteServerScheduleDBQDlg::KvlRemoteServerScheduleDBQDlg(QWidget* parent)
    : KvlRemoteServerScheduleDBQDlg(parent, PVAPIKeyValues::DBQ_TYPE)
{
}

// The type is kept as a pointer, so the text passed must outlive the sheet, as the constants do.
KvlRemoteServerScheduleDBQDlg::KvlRemoteServerScheduleDBQDlg(QWidget* parent, const char* instanceType)
    : KvlRemoteServerScheduleDlg(parent), m_instanceType(instanceType)
{
}

// Both outputs are reset first, so they are null and 0 when the server is not found or refuses the
// login. Those two cases stay silent even with sayWhy; only a failed OpenFile is reported.
BOOL KvlRemoteServerScheduleDBQDlg::ReadFile(QWidget*, BYTE*& data, long& length, bool sayWhy)
{
    data = nullptr;
    length = 0;
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(m_strServer);
    if (server == nullptr || server->Login(nullptr, nullptr) != 0)
        return FALSE;
    CString check;
    if (server->OpenFile(m_strPath, check, &data, length) == 0)
        return TRUE;
    if (sayWhy) {
        char dir[kKvlPartSize] = {}, name[kKvlPartSize] = {}, ext[kKvlPartSize] = {}, full[kKvlPathSize] = {};
        KvlSplitPath(m_strPath, nullptr, dir, name, ext, nullptr);
        // The message names the file in full, with the server in front of the pieces of the path.
        KvlMakePath(full, m_strServer, dir, name, ext, "pvx://");
        mdlr::MessageBox(mdlr::FormatText(kTextUnreadableFile, full), MB_OK);
    }
    return FALSE;
}

BOOL KvlRemoteServerScheduleDBQDlg::SetNewInstance(QWidget* parent, const CString& server, const CString& path,
                                                   CString reportType, CMapStringToString* schedule,
                                                   CMapStringToString* variables)
{
    BYTE* data = nullptr;
    long length = 0;
    // The base call must come first: it stores the server and path that ReadFile uses, and it
    // turns down null maps before the server is asked.
    if (!KvlRemoteServerScheduleDlg::SetNewInstance(parent, server, path, reportType, schedule, variables) ||
        !ReadFile(parent, data, length, true))
        return FALSE;
    // Takes over the array from ReadFile, so the bytes are freed on return whether or not the
    // definition loads.
    std::unique_ptr<BYTE[]> file(data);
    return LoadDefinition(parent, file.get(), length);
}

// The base finds the path and server in the stored schedule and calls the virtual SetNewInstance,
// which lands in this class or the report-file one. The definition is therefore loaded by the time
// the stored values are put into its variables.
BOOL KvlRemoteServerScheduleDBQDlg::SetExistingInstance(QWidget* parent, CMapStringToString* schedule,
                                                        CMapStringToString* variables, CString metadata)
{
    return KvlRemoteServerScheduleDlg::SetExistingInstance(parent, schedule, variables, metadata) &&
           ApplyVariableValues(parent);
}

BOOL KvlRemoteServerScheduleDBQDlg::LoadDefinition(QWidget* parent, const BYTE* data, long length)
{
    return m_definition.Load(parent, data, length) ? TRUE : FALSE;
}

// A null map is skipped and the answer is TRUE either way, so stored values do not keep the sheet
// from opening.
BOOL KvlRemoteServerScheduleDBQDlg::ApplyVariableValues(QWidget*)
{
    if (m_pVariables != nullptr)
        m_definition.ApplyVariableValues(*m_pVariables);
    return TRUE;
}

// The order here is the order of the pages. The result options page must stay last, because
// LastPageComplete and ValidateLastPage ask that page.
void KvlRemoteServerScheduleDBQDlg::AddOtherPages()
{
    AddServerPage();
    AddVariablesPage();
    AddResultOptionsPage();
}

void KvlRemoteServerScheduleDBQDlg::SaveOtherPages()
{
    SaveServerPage();
    SaveVariablesPage();
    SaveResultOptionsPage();
}

void KvlRemoteServerScheduleDBQDlg::AddResultOptionsPage()
{
    // Must precede LoadFromMap, which is how the page gets the metadata.
    m_pSchedule->SetAt("Metadata", m_strMetadata);
    m_resultPage.LoadFromMap(m_pSchedule, m_instanceType == PVAPIKeyValues::DBQ_TYPE);
    AddPage(&m_resultPage);
}

void KvlRemoteServerScheduleDBQDlg::SaveResultOptionsPage()
{
    m_resultPage.SaveToMap(m_pSchedule);
    // Moves the metadata back to the member and out of the map, so that it does not stay among the
    // schedule's keys. If the page wrote none, Lookup leaves the member as it was.
    if (m_pSchedule->Lookup("Metadata", m_strMetadata))
        m_pSchedule->RemoveKey("Metadata");
}

void KvlRemoteServerScheduleDBQDlg::AddServerPage()
{
    m_serverPage.LoadFromMap(m_pSchedule, m_strServer, m_definition.Statement(), m_definition.Report());
    AddPage(&m_serverPage);
}

void KvlRemoteServerScheduleDBQDlg::SaveServerPage()
{
    m_serverPage.SaveToMap(m_pSchedule, m_definition.Report() != nullptr);
}

// The page gets its definition in either case but joins the sheet only when there are variables.
// The savers later take GetPageIndex below 0 as the sign that it was left out.
void KvlRemoteServerScheduleDBQDlg::AddVariablesPage()
{
    m_variablesPage.SetDefinition(m_definition.Statement(), m_definition.Report());
    if (m_definition.VariableCount() > 0)
        AddPage(&m_variablesPage);
}

void KvlRemoteServerScheduleDBQDlg::SaveVariablesPage()
{
    if (GetPageIndex(&m_variablesPage) >= 0)
        m_variablesPage.SaveToMap(m_pVariables);
}

// Writes into the caller's map, not the sheet's own. With page 0 the variables share that one map
// with the schedule, server and result entries.
void KvlRemoteServerScheduleDBQDlg::SavePage(CMapStringToString* map, UINT page)
{
    KvlRemoteServerScheduleDlg::SavePage(map, page);
    if (map != nullptr && (page == 0 || page == kServerPage))
        m_serverPage.SaveToMap(map, m_definition.Report() != nullptr);
    if (map != nullptr && (page == 0 || page == kVariablesPage) && GetPageIndex(&m_variablesPage) >= 0)
        m_variablesPage.SaveToMap(map);
    if (map != nullptr && (page == 0 || page == kResultPage))
        m_resultPage.SaveToMap(map);
}

// Runs on an emptied map, so the keys that SetNewInstance wrote have to be set again here, from
// the members. The connection keys are added only if the manager knows the server.
void KvlRemoteServerScheduleDBQDlg::SaveInstanceKeys()
{
    CMapStringToString& map = *m_pSchedule;
    map.SetAt(PVAPIKeys::INST_TYPE, m_instanceType);
    map.SetAt(PVAPIKeys::REFOBJ_NAME, m_strPath);
    map.SetAt(PVAPIKeys::PVX_SERVER, m_strServer);
    map.SetAt(PVAPIKeys::REPORT_TYPE, m_strReportType);
    if (KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(m_strServer)) {
        map.SetAt(PVAPIKeys::PVX_SERVER_ADDR, server->IpAddress());
        map.SetAt(PVAPIKeys::PVX_SERVER_PORT, server->Port());
        map.SetAt(PVAPIKeys::PVX_SERVER_PACKETSIZE, server->PacketSize());
        map.SetAt(PVAPIKeys::PVX_SERVER_TIMEOUT, server->Timeout());
    }
    DulSelectStatement* statement = m_definition.Statement();
    // The data source keys below are for queries only; a report, or no statement, ends here.
    if (m_definition.Report() != nullptr || statement == nullptr)
        return;
    const mdlr::SqlObjects objects{nullptr, KvlMdlrApp::Instance().DataSources(), nullptr};
    DulDataSource* source = objects.sources != nullptr ? mdlr::StatementDataSource(*statement, objects) : nullptr;
    if (source == nullptr)
        return;
    CString database;
    // The database name needs both the right kind of source and a successful answer, while the
    // source's own name is stored for any source found.
    if (source->IsKestrovaOdbcDataSource() && source->CurrentDatabaseName(database) == Success)
        map.SetAt(PVAPIKeys::ODBC_RDB_NAME, database);
    map.SetAt(PVAPIKeys::LOAD_SRC_DSN, source->DataSourceName());
}

KvlRemoteServerScheduleRPTDlg::KvlRemoteServerScheduleRPTDlg(QWidget* parent)
    : KvlRemoteServerScheduleDBQDlg(parent, PVAPIKeyValues::RPT_TYPE)
{
}

// The definition stands after its marker in the report file; a file without
// one fails quietly.
BOOL KvlRemoteServerScheduleRPTDlg::SetNewInstance(QWidget* parent, const CString& server, const CString& path,
                                                   CString reportType, CMapStringToString* schedule,
                                                   CMapStringToString* variables)
{
    BYTE* data = nullptr;
    long length = 0;
    // Calls the common sheet's version and passes over the query sheet's, which would load the
    // whole file as a definition.
    if (!KvlRemoteServerScheduleDlg::SetNewInstance(parent, server, path, reportType, schedule, variables) ||
        !ReadFile(parent, data, length, false))
        return FALSE;
    std::unique_ptr<BYTE[]> file(data);
    BYTE* found = nullptr;
    long foundLength = 0;
    if (!KvlFindEmbeddedDefinition(file.get(), length, found, foundLength))
        return FALSE;
    // The definition is a second array beside the file's bytes, so it has its own owner.
    std::unique_ptr<BYTE[]> definition(found);
    return LoadDefinition(parent, definition.get(), foundLength);
}

namespace {

template <class Sheet>
class SheetKind : public KvlScheduleSheetKind {
public:
    using KvlScheduleSheetKind::KvlScheduleSheetKind;
    // The sheet is made with new and no parent, so deleting it falls to the caller.
    BOOL Create(KvlRemoteServerScheduleDlg** sheet) override
    {
        *sheet = new Sheet;
        return TRUE;
    }
};

SheetKind<KvlRemoteServerScheduleDBQDlg> g_queryKind(".dbq", 1);
SheetKind<KvlRemoteServerScheduleRPTDlg> g_reportKind(".rpt", 2);

} // namespace

namespace mdlr {

// Made on the first call and returned by reference, so all callers share one object.
SheetKinds& ScheduleSheetKinds()
{
    static SheetKinds kinds{&g_queryKind, &g_reportKind, nullptr};
    return kinds;
}

} // namespace mdlr
