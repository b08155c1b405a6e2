/*
 * Takes the chosen files one after another through the same steps: open the file on its server,
 * find the definition in its bytes, check it as an OLAP report or as a query, and call the host.
 * RunMigration is the loop, MigrateFile handles one file, and the two Check functions return a
 * verdict that starts as a refusal. What the silent-mode manager holds after a file goes into that
 * file's log row. Query checks need a class-wide SQL parser, which RunParser supplies for the run
 * when the host has none.
 */
#include "MigrationRun.h"

#include "EmbeddedDefinition.h"
#include "KvlAutoMigrateLogDlg.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "MigrationText.h"
#include "OlapReport.h"
#include "ScheduleServer.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulDataSourceReference.h>
#include <DulOdbcDataSource.h>
#include <DulSelectStatement.h>
#include <DulSqlObject.h>
#include <DulSqlParser.h>
#include <DulVariableManager.h>
#include <KvlDialogAttributes.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxPaths.h>
#include <KvlSerializeSelect.h>
#include <KvlSilentModeMgr.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <QCoreApplication>

#include <memory>

namespace mdlr {

namespace {

const unsigned kTextUnreadable = 2454, kTextVariablesQuestion = 2460, kTextBadDefinition = 2471;
// The first two are results of EssRpt_FromString, the third is one of EssRpt_Validate: a 1 lets
// the report pass in the first call and refuses it in the second.
const int kOlapNotLoaded = 2, kOlapLoadedWithWarnings = 1, kOlapNotUsable = 1;

// The statement's first data source, when the run knows it and its lookup
// succeeded; its connection string.
bool ConnectionOf(DulSelectStatement& statement, DulDataSourceManager& sources, CString& connection)
{
    DulDataSourceReference* reference = statement.GetDataSourceAt(0);
    if (reference == nullptr)
        return false;
    const CString name = (*reference)->Name();
    DulDataSource* source = nullptr;
    if (!sources.DataSourceExists(name) || !DulSucceeded(sources.DataSource(name, source)) || source == nullptr)
        return false;
    auto* odbc = dynamic_cast<DulOdbcDataSource*>(source);
    // A source that is not an ODBC one still counts as found, with an empty connection string; the
    // callback then gets two empty connection values.
    connection = odbc != nullptr ? odbc->GetConnectionString() : CString();
    return true;
}

bool HasVariables(DulSelectStatement& statement)
{
    CObArray variables;
    statement.GetVariables(variables);
    return variables.GetSize() > 0;
}

// The definition's bytes: the whole file for a query file, else the block
// the report file embeds; false when it has none.
bool DefinitionBytes(int mode, const BYTE* file, long length, std::unique_ptr<BYTE[]>& owned, const BYTE*& data,
                     long& dataLength)
{
    if (mode == 1) {
        // data borrows the file's buffer here and owned stays empty, so the caller has to keep the
        // file's bytes for as long as it reads data.
        data = file;
        dataLength = length;
        return true;
    }
    BYTE* found = nullptr;
    if (!KvlFindEmbeddedDefinition(file, length, found, dataLength))
        return false;
    owned.reset(found);
    data = found;
    return true;
}

// Hosts without the library's query objects (the transfer editor) get a
// parser over the run's data sources for the length of the run.
class RunParser {
public:
    explicit RunParser(DulDataSourceManager* sources)
    {
        // A default-made statement shows whether a parser is already set. If so, m_parser stays
        // null, and the destructor takes that as the sign to leave the host's objects alone.
        if (DulSelectStatement().GetParser() != nullptr)
            return;
        m_parser = std::make_unique<DulSqlParser>(SqlDialect(kSqlDialect));
        m_variables = std::make_unique<DulVariableManager>(sources);
        DulSqlObject::InitializeClassObjects(m_parser.get(), sources, m_variables.get());
    }
    ~RunParser()
    {
        // Members are destroyed after this body, so the class-wide pointers are cleared before the
        // parser and the variable manager they refer to are gone.
        if (m_parser != nullptr)
            DulSqlObject::InitializeClassObjects(nullptr, nullptr, nullptr);
    }
    RunParser(const RunParser&) = delete;
    RunParser& operator=(const RunParser&) = delete;

private:
    static constexpr int kSqlDialect = 3;
    std::unique_ptr<DulSqlParser> m_parser;
    std::unique_ptr<DulVariableManager> m_variables;
};

} // namespace

DefinitionVerdict CheckQueryDefinition(const BYTE* data, long length, DulDataSourceManager& sources)
{
    DefinitionVerdict verdict;
    // Declared before the statement, which is given their addresses, so that they are destroyed
    // after it.
    DulVariableManager globals(&sources), locals(&sources);
    DulSelectStatement statement(&locals, &globals, &sources);
    try {
        CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(length));
        CArchive ar(&file, CArchive::load, 4096);
        KvlSerializeSelect reader;
        KvlDialogAttributes attributes;
        attributes.DocumentIsOpening(1);
        bool changed = false, runInBatch = false;
        reader.RestoreXml(ar, statement, changed, runInBatch, attributes, &sources, &globals, &locals, nullptr);
    } catch (CException* exception) {
        // MFC exceptions are thrown by pointer, and the handler has to delete them.
        exception->Delete();
        MessageBox(Text(kTextBadDefinition), MB_OK | MB_ICONSTOP);
        return verdict;
    }
    // Fills in the verdict's connection on success. A missing or unknown data source refuses the
    // file without a message box of its own.
    if (!ConnectionOf(statement, sources, verdict.connection))
        return verdict;
    // The question comes up only when there are variables, and only IDNO refuses the file.
    verdict.migrate = !HasVariables(statement) || MessageBox(Text(kTextVariablesQuestion),
                                                             MB_YESNO | MB_ICONQUESTION) != IDNO;
    return verdict;
}

DefinitionVerdict CheckOlapDefinition(const BYTE* data, long length, const MigrationSettings& settings)
{
    DefinitionVerdict verdict;
    verdict.olap = true;
    OlapReport report;
    if (!report.IsOpen()) {
        MessageBox(report.TakeText(), MB_OK | MB_ICONEXCLAMATION);
        return verdict;
    }
    const int loaded = EssRpt_FromString(report.Report(), reinterpret_cast<const char*>(data),
                                         static_cast<int>(length), report.Taker());
    if (loaded == kOlapNotLoaded) {
        MessageBox(report.TakeText(), MB_OK | MB_ICONEXCLAMATION);
        return verdict;
    }
    // Taking the text also empties it, so a refusal by EssRpt_Validate that brings no text does
    // not show this warning a second time.
    if (loaded == kOlapLoadedWithWarnings)
        MessageBox(report.TakeText(), MB_OK | MB_ICONINFORMATION);
    int changed = 0;
    if (EssRpt_Validate(report.Report(), settings.window, settings.olapUser, settings.olapPassword, &changed,
                        report.Taker()) == kOlapNotUsable) {
        const CString error = report.TakeText();
        if (!error.IsEmpty())
            MessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return verdict;
    }
    const bool variables = EssRpt_VariableCount(EssRpt_ReportVariables(report.Report())) > 0;
    verdict.migrate = !variables || MessageBox(Text(kTextVariablesQuestion), MB_YESNO | MB_ICONQUESTION) != IDNO;
    return verdict;
}

// A result of 0 covers each way a file is passed over here as well as a 0 from the callback
// itself. The message is set only when the server cannot open the file; other texts reach the log
// row through RunMigration.
int MigrateFile(const MigrationSettings& settings, const CString& remotePath, CString& message)
{
    CString serverName, path;
    KvlParseRemotePath(remotePath, serverName, path);
    KvlPVXControlServer* server = LoggedInServer(serverName);
    if (server == nullptr)
        return 0;
    CString check;
    BYTE* file = nullptr;
    long length = 0;
    if (server->OpenFile(path, check, &file, length) != 0) {
        message = FormatText(kTextUnreadable, remotePath);
        return 0;
    }
    // Takes over the buffer once the file has opened, and holds it to the end of the function
    // because in mode 1 data points into it.
    const std::unique_ptr<BYTE[]> ownedFile(file);
    std::unique_ptr<BYTE[]> ownedDefinition;
    const BYTE* data = nullptr;
    long dataLength = 0;
    if (!DefinitionBytes(settings.mode, file, length, ownedDefinition, data, dataLength))
        return 0;
    // An OLAP report gets empty connection values, never those of an earlier file.
    const bool olap = EssRpt_IsEssbaseXMLString(reinterpret_cast<const char*>(data), static_cast<int>(dataLength)) != 0;
    // The definition's content picks the check, whatever the mode. The query check dereferences
    // settings.sources, which is null by default, so the caller must have set it.
    const DefinitionVerdict verdict = olap ? CheckOlapDefinition(data, dataLength, settings)
                                           : CheckQueryDefinition(data, dataLength, *settings.sources);
    if (verdict.migrate != 1 || settings.callback == nullptr)
        return 0;
    const ConnectionValues values = SplitConnectionValues(verdict.connection);
    const KvlPVXControlServerMgr& servers = *KvlPVXControlServerMgr::Instance();
    // The strings passed here live only for the length of the call; a callback that needs one
    // later has to copy it.
    return settings.callback(remotePath, values.second, values.third, servers.LastUser(), servers.LastPassword(),
                             settings.olapUser, settings.olapPassword, verdict.olap ? 1 : 0);
}

void RunMigration(const MigrationSettings& settings, const std::vector<CString>& items, KvlAutoMigrateLogDlg& log)
{
    const RunParser parser(settings.sources);
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    for (const CString& item : items) {
        // The log's stop button is answered between files.
        QCoreApplication::processEvents();
        // Read after processEvents, since a click on the stop button takes effect only when its
        // event is delivered there.
        if (log.StopRequested())
            break;
        CString message;
        const int status = MigrateFile(settings, item, message);
        // The file's own text comes first, then the collected messages. They are cleared before
        // the next file, or its row would repeat them.
        message += silent->GetFormattedMessages();
        silent->ClearMessages();
        log.AddRow(item, status, message);
    }
    // Reached after a stop and for an empty list too, so the log gets its closing row and its save
    // and close buttons in those cases as well.
    log.Finish();
}

} // namespace mdlr
