// The internal statement as the catalog cache's server: a plain
// stored-procedure call whose reply brings the rows, read in catalog-read
// mode so that host message 9301 confirms the stored rows instead of failing.
#include "ystmtcatalogserver.h"

#include "ycommands.h"
#include "ycomm.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt.h"
#include "yxlate.h"

#include <sqlext.h>

// Lets the catalog cache run a server procedure on the connection's internal statement by working
// its options and state directly. RunProcedure clears the statement and sends the call, and
// ReadReply must follow to collect the reply before the result can be described or fetched. The
// statement is borrowed, not owned. Switching async on sets the pending bit at once, together with
// the option. YCatalogConnectionOf separately gathers the connection values that the cache works
// from.
void YStmtCatalogServer::SetAsync(bool async)
{
    if (async) {
        statement_->options |= YStmt::kAsync;
        statement_->state |= YStmt::kAsyncPending;
    } else {
        statement_->options &= ~uint32_t(YStmt::kAsync);
        statement_->state &= ~uint32_t(YStmt::kAsyncPending);
    }
}

// Returns 0 when the call went out and -1 on a failed exchange or a filed error. It posts no
// message of its own, and it sends each parameter it is given, empty ones included.
int YStmtCatalogServer::RunProcedure(int32_t procedureText, const Parameters& parameters)
{
    YStmt& s = *statement_;
    s.CloseCursor();
    s.DropResults();
    // Without this the statement would still claim to have a described result from the procedure
    // before.
    s.state &= ~uint32_t(YStmt::kResultDescribed);
    YCmdStoredProc call(s.Env(), s.Conversation());
    YLoadString(call.procedure, procedureText, 256);
    for (const auto& [nameText, value] : parameters) {
        YString name;
        YLoadString(name, nameText, 256);
        call.AddParameter(name.Text(), value.c_str());
    }
    YXlate* xlate = s.Connection()->Translator();
    call.SetTranslator(xlate ? xlate : YDefaultXlate());
    call.SetMode(YCmdObject::kDeferReply);
    call.Execute(s.Log());
    return (call.Status() & (YCmdObject::kExchangeFailed | YCmdObject::kErrorFiled)) ? -1 : 0;
}

int YStmtCatalogServer::ReadReply()
{
    YStmt& s = *statement_;
    // The mode is on only for this one read and is taken off before any return, so other reads on
    // the statement are not affected.
    s.options |= YStmt::kCatalogRead;
    SQLRETURN result = s.ReadResults(0);
    s.options &= ~uint32_t(YStmt::kCatalogRead);
    // Nothing is taken over yet in these cases; while the read is still executing the caller has
    // to call again.
    if (result == SQL_STILL_EXECUTING || result == SQL_ERROR)
        return result;
    // The rows came with the reply, a long list in several row items: the
    // statement reads them all as a procedure's result.
    if (YList* more = s.LastReply()->DetachRecords()) {
        while (more->Count() > 0)
            s.furtherResults.push_back(static_cast<YRecord*>(more->RemoveAt(more->LowerBound())));
        delete more;
    }
    s.state |= YStmt::kExecuted | YStmt::kProcedureResult;
    // A reply that left no record opens no cursor.
    if (s.currentResult)
        s.state |= YStmt::kCursorOpen;
    return result;
}

// Has a meaning only after ReadReply; without a reply the answer is false.
bool YStmtCatalogServer::ReplyConfirmsCache() const
{
    const YCmdResults* reply = statement_->LastReply();
    return reply && (reply->Status() & YCmdObject::kMessage9301);
}

int16_t YStmtCatalogServer::ResultColumns()
{
    int16_t count = 0;
    statement_->NumResultCols(&count);
    return count;
}

// Name and precision are filled in only on success, while type, scale and nullability are passed
// straight to DescribeCol.
bool YStmtCatalogServer::DescribeColumn(int16_t column, YCatalogColumn& description)
{
    char name[256] = {};
    int16_t nameLength = 0;
    SQLULEN precision = 0;
    SQLRETURN result = statement_->DescribeCol(uint16_t(column), name, sizeof name, &nameLength,
                                               &description.sqlType, &precision, &description.scale,
                                               &description.nullable);
    if (!SQL_SUCCEEDED(result))
        return false;
    description.name = name;
    description.precision = uint32_t(precision);
    return true;
}

int YStmtCatalogServer::Fetch()
{
    return statement_->Fetch();
}

// Needs a current result, as the pointer is not tested here.
const YRecord& YStmtCatalogServer::CurrentRow() const
{
    return *statement_->currentResult;
}

void YStmtCatalogServer::CloseCursor()
{
    statement_->FreeStmt(SQL_CLOSE, 0);
}

// A missing conversation counts the same as a broken one.
bool YStmtCatalogServer::ExchangeClean() const
{
    const YComm* conversation = statement_->Conversation();
    return conversation && !conversation->IsBroken();
}

YCatalogConnection YCatalogConnectionOf(YConnect& c)
{
    YCatalogConnection values;
    values.databaseName = c.GetDatabaseName();
    values.dataSourceText = c.hostProgram.Text();
    values.serverKeyLetter = c.serverSwitch236;
    values.keyLetterOff = (c.settings.flags & YConnect::kNoNameResolution) != 0;
    // The switch is inverted here; YTablesCache::ColumnCount uses the value to shorten the result.
    values.odbc2Results = !c.serverSwitch235;
    values.alwaysRefresh = (c.settings.flags & YConnect::kRebuildCatalogCache) != 0;
    values.ignoreToken = c.catalogRefresh != 0;
    values.startTime = uint32_t(c.lastActivity);
    // May be null: unlike RunProcedure, no default translator is put in its place.
    values.xlate = c.Translator();
    return values;
}
