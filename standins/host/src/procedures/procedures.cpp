/*
 * Reads stored-procedure requests and sends each to the handler registered for its name. A request
 * is decoded whole, recorded, checked against refusals set up for tests, and then looked up. The
 * lookup tries the catalog names, then the fixed names, then the demo procedures. A prepare
 * reaches its handler only for procedures that describe their result at that point. Two shared
 * replies, for unfitting arguments and for a result sent whole, serve handlers here and in the
 * other procedure files.
 */
#include "procedures.h"

#include "data_view_procedures.h"
#include "application_authorities.h"
#include "assoc_join.h"
#include "bridge_servers.h"
#include "batch_jobs.h"
#include "catalog.h"
#include "column_values.h"
#include "library_objects.h"
#include "job_status.h"
#include "job_schedule.h"
#include "transfer_commands.h"
#include "test_refusals.h"
#include "procedure_record.h"
#include "query_objects.h"
#include "statement_audit.h"
#include "profile_catalog.h"
#include "query_analysis.h"
#include "query_resources.h"

#include "alias_procedures.h"
#include "commands.h"
#include "kvo_texts.h"
#include "privilege_procedures.h"
#include "row_privileges.h"

namespace kvhost {

namespace {

// The analysis server reloads its definitions of one kind; the call itself
// is what the stand-in keeps (SP_PROCEDURE_CALLS).
void refreshAnalysisInfo(Job&, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // Exactly one argument is taken, and it must not be null. Its value is not looked at.
    if (call.parameters.size() != 1 || !call.parameters[0].second) {
        replyWrongArguments(call, request, reply);
        return;
    }
    replySqlOk(reply, request);
}

// The catalog procedures, named by the driver's text catalogue.
ProcedureHandler findCatalogProcedure(const std::string& upperName)
{
    // Pairs text numbers with handlers. The names are fetched from the catalogue at each lookup,
    // so the table itself holds no spelling.
    static const std::pair<int, ProcedureHandler> procedures[] = {
        {kvotext::ProcLibraryList, offeredLibraryLists},
        {kvotext::ProcConnect, changeLibraryList},
        {kvotext::ProcTables, listTables},
        {kvotext::ProcColumns, listColumns},
        {kvotext::ProcColumnPrivileges, listColumnPrivileges},
        {kvotext::ProcForeignKeys, listForeignKeys},
        {kvotext::ProcPrimaryKeys, listPrimaryKeys},
        {kvotext::ProcSpecialColumns, listSpecialColumns},
        {kvotext::ProcProcedureColumns, listProcedureColumns},
        {kvotext::ProcStatistics, listStatistics},
        {kvotext::ProcProcedures, listProcedures},
        {kvotext::ProcTablePrivileges, listTablePrivileges},
    };
    for (const auto& [textId, handler] : procedures) {
        // A text number without a text gives null and is passed over.
        const char* name = KvoTextById(textId);
        if (name && upper(name) == upperName)
            return handler;
    }
    return nullptr;
}

// A prepare only describes. The catalog's and the demo's procedures describe
// their results then; every other one acts when it runs, so it is not run
// for a prepare, whose markers stand in its arguments as "?".
bool describedAtPrepare(const std::string& upperName)
{
    return findCatalogProcedure(upperName) || findDemoProcedure(upperName);
}

} // namespace

// Expects the name in upper case, as callProcedure makes it, since the comparisons below are
// exact. The first match wins: a catalog name hides an equal name further down, and a name in this
// list hides a demo procedure. A new procedure needs its line here, and one that must describe
// itself at prepare also has to be known to describedAtPrepare.
ProcedureHandler findProcedure(const std::string& upperName)
{
    if (ProcedureHandler catalog = findCatalogProcedure(upperName))
        return catalog;
    // The host's own demo of the parse-tree exchange.
    if (upperName == "SP_PARSE_SQL")
        return parseSqlDemo;
    if (upperName == "SP_PREPARE_COUNT")
        return prepareCount;
    if (upperName == "SP_UNKNOWN_STATEMENTS")
        return unknownStatements;
    if (upperName == "SP_ECHO_VALUE")
        return echoValue;
    if (upperName == "SP_CATALOG_LIST_CALLS")
        return catalogListCounts;
    if (upperName == "SP_CATALOG_STILL_CURRENT")
        return forceStillCurrent;
    if (upperName == "SP_REFUSE_NEXT_STATEMENT")
        return refuseNextStatement;
    if (upperName == "SP_CACHE_TABLES")
        return listCachedTables;
    if (upperName == "SP_CACHE_COLUMNS")
        return listCachedColumns;
    if (upperName == "SP_MEMBERS")
        return listMembers;
    if (upperName == "SP_NDB2_STN")
        return listBridgeDataSources;
    if (upperName == "SP_COLUMN_VALUES")
        return columnValues;
    if (upperName == "SP_LIST_OBJECTS")
        return listObjects;
    if (upperName == "SP_ANALYZE_QUERY")
        return startQueryAnalysis;
    if (upperName == "SP_ANALYZE_QUERY_END")
        return endQueryAnalysis;
    if (upperName == "SP_ASSOC_JOIN_QUERY")
        return associativeJoinQuery;
    if (upperName == "SP_BATCH_SPACE")
        return submitBatchToSpace;
    if (upperName == "SP_BATCH_FILE")
        return submitBatchToFile;
    if (upperName == "SP_BATCH_HOLD")
        return holdBatch;
    if (upperName == "SP_BATCH_STEP")
        return stepBatch;
    if (upperName == "SP_JOB_STATUS")
        return jobStatus;
    if (upperName == "SP_HOLD_STATEMENT")
        return holdStatement;
    if (upperName == "SP_RELEASE_STATEMENT")
        return releaseStatement;
    if (upperName == "SP_BATCH_STATUS")
        return batchStatus;
    if (upperName == "SP_BATCH_RESULTS")
        return batchResults;
    if (upperName == "SP_BATCH_REMOVE")
        return removeBatch;
    if (upperName == "SP_QUERY_OBJECT_INFO")
        return queryObjectInfo;
    if (upperName == "SP_PROCEDURE_CALLS")
        return listProcedureCalls;
    if (upperName == "SP_SYSTEM_VALUES")
        return systemValues;
    if (upperName == "SP_DB2_DBN")
        return listRdbDirectory;
    if (upperName == "SP_AUDIT_STATUS")
        return auditStatus;
    if (upperName == "SP_AUDIT_START")
        return auditStart;
    if (upperName == "SP_AUDIT_END")
        return auditEnd;
    if (upperName == "SP_DSP_KV_AUT")
        return listApplicationAuthorities;
    if (upperName == "SP_LIST_PROFILES")
        return listProfiles;
    if (upperName == "SP_USER_PROFILE_INFO")
        return userProfileInfo;
    if (upperName == "SP_EXECUTE_COMMAND")
        return executeCommand;
    if (upperName == "SP_RTV_DEP_LIST")
        return listViewDependents;
    // The job schedule of the transfer editor's sets.
    if (upperName == "QCMDEXC")
        return runQcmdexc;
    if (upperName == "SP_SCHEDULE_JOB")
        return scheduleJob;
    if (upperName == "SP_RTV_JOB_SCHEDULE")
        return retrieveJobSchedule;
    if (upperName == "SP_REMOVE_JOB_SCHEDULE")
        return removeJobSchedule;
    if (upperName == "SP_REFRESH_PVX_INFO")
        return refreshAnalysisInfo;
    if (upperName == "SP_UPDATE_APPLICATION_INI")
        return updateApplicationIni;
    if (upperName == "SP_UPDATE_OWNERPRIV")
        return updateLibraryPrivileges;
    if (upperName == "SP_UPDATE_TABPRIV")
        return updateTablePrivileges;
    if (upperName == "SP_UPDATE_COLPRIV")
        return updateColumnPrivileges;
    if (upperName == "SP_UPDATE_ROWPRIV")
        return updateRowPrivileges;
    // The alias tables and the column rules.
    if (upperName == "SP_UPDATE_OWNALIAS")
        return updateLibraryAlias;
    if (upperName == "SP_UPDATE_TABALIAS")
        return updateTableAlias;
    if (upperName == "SP_UPDATE_COLALIAS")
        return updateColumnAlias;
    if (upperName == "SP_UPDATE_COLATTRIBUTES")
        return updateColumnAttributes;
    // The last resort. Null from here means no such procedure, which callProcedure answers with
    // SQLCODE -440.
    return findDemoProcedure(upperName);
}

// Decodes the request, then decides who answers it. The reads must follow the order of the fields
// on the wire, because each one starts where the last ended.
void callProcedure(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    ProcedureCall call;
    call.kind = request.kind;
    // Kinds 24 and 28 carry their option word ahead of the names.
    if (request.kind != kCmdStoredProc)
        call.option = r.u16();
    // Names arrive padded and in any case. Collection and procedure are upper-cased for the
    // lookup, while the database name keeps its case.
    call.database = trimRight(job.text().toPc(r.counted()));
    call.collection = upper(trimRight(job.text().toPc(r.counted())));
    call.name = upper(trimRight(job.text().toPc(r.counted())));
    // This word is not used, but it has to be read to reach the parameter count behind it.
    r.u16();
    uint16_t count = r.u16();
    // The count comes from the client and can be as high as 65535. Stopping at the first failed
    // read keeps a short request from adding that many empty parameters.
    for (uint16_t i = 0; i < count && !r.failed(); ++i) {
        std::string name = job.text().toPc(r.counted());
        // 0xFFFF in the indicator word marks a null. The value field follows even then and is read
        // regardless, or the next parameter would start in the wrong place.
        bool null = r.u16() == 0xFFFF;
        std::vector<uint8_t> value = r.counted();
        call.parameters.emplace_back(name, null ? std::nullopt : std::optional<std::string>(job.text().toPc(value)));
    }
    // Tested once after all reads, since the reader remembers a failure. A request cut short is
    // neither recorded nor run.
    if (r.failed() || call.name.empty()) {
        replyMalformed(reply, request.number, "a stored-procedure request cut short");
        return;
    }
    // Recorded ahead of the refusal and the lookup, so refused calls and unknown names appear in
    // the record too.
    recordProcedureCall(job, call);
    // A refusal set up for a test comes before the lookup, so it also applies to names the host
    // doesn't have. Inside this block r is the refusal and hides the reader.
    if (std::optional<HostSqlError> r = job.testRefusals.empty() ? std::nullopt : takeTestRefusal(job, "CALL", call.name)) {
        replySqlError(reply, request.number, r->sqlcode, r->state, r->text);
        return;
    }
    ProcedureHandler handler = findProcedure(call.name);
    if (!handler) {
        replySqlError(reply, request.number, -440, "42884", "Procedure " + call.name + " not found.");
        return;
    }
    // The prepare is answered as successful without running the procedure. An unknown name has
    // already been refused above, so a prepare still reports it.
    if (call.kind == kCmdPrepareStoredProc && !describedAtPrepare(call.name)) {
        replySqlOk(reply, request.number);
        return;
    }
    handler(job, call, request.number, reply);
}

// Uses the same SQLCODE and SQLSTATE as an unknown procedure, as Db2 does for a routine whose
// signature doesn't match; only the text tells the two apart.
void replyWrongArguments(const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    replySqlError(reply, request, -440, "42884", "Routine " + call.name + " not found with specified parameters.");
}

void replyWholeResult(uint16_t callKind, uint32_t request, const std::vector<Column>& columns,
                      const std::vector<Row>& rows, ReplyMessage& reply)
{
    reply.recordFormat(request, columns);
    // An empty result still sends its format, so the client learns the columns, but no row block.
    if (!rows.empty())
        reply.rows(request, columns, rows);
    // The first message reports success and the row count; an extended call gets SQLCODE 100 after
    // it. Three rows give 0 with count 3 and then 100 with state 02000.
    std::vector<SqlMessage> messages{{0, static_cast<uint32_t>(rows.size()), "00000", ""}};
    if (callKind == kCmdExtStoredProc)
        messages.push_back({100, 0, "02000", ""});
    reply.sqlMessages(request, messages);
}

} // namespace kvhost
