// The catalog functions answered by one server catalog procedure each
// (SQLSpecialColumns, SQLStatistics, SQLPrimaryKeys ...): the call with its
// named parameters, and its reply taken as the statement's result.
#include "ystmt.h"

#include "ycatalogcall.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yxlate.h"

#include <memory>

namespace {

// Runs a catalog function as one server procedure call and turns the reply into the statement's
// result. CatalogProcedure drives it: StartCatalogCall checks and clears the statement,
// SendCatalogProcedure sends the call with its reply deferred, and ReadCatalogReply collects that
// reply. When the statement is asynchronous, a resumed call skips the first two steps and only
// tries the read again. The steps share the statement's state bits, kAsyncPending above all.
void Post(YStmt& s, int32_t id) { s.Env()->PostError(id, 1, false, 0, s.Log(), 0); }

// Gives the plain call, or with option1605 set the extended one, which needs a statement number;
// nullptr means no number was free. The number and kExtendedCall are stored on the statement
// before the command is even built.
std::unique_ptr<YCmdStoredProc> NewProcedureCall(YStmt& s, const YString& procedure)
{
    YConnect& c = *s.Connection();
    if (!c.settings.option1605)
        return std::make_unique<YCmdStoredProc>(s.Env(), s.Conversation());
    int16_t number = c.AllocateStatementNumber(0);
    if (number == 0)
        return nullptr;
    s.serverNumber = number;
    s.flags2 |= YStmt::kExtendedCall;
    return std::make_unique<YCmdExtStoredProc>(s.Env(), s.Conversation(), procedure, static_cast<uint16_t>(number));
}

// The reply's result records: the first is the current result, the rest wait.
void TakeResultRecords(YStmt& s, YCmdResults& results)
{
    // furtherResults is only appended to below, so records of an earlier result have to go first.
    s.DropResults();
    s.currentResult = results.TakeFirstRecord();
    // The records move to the statement in reply order, always taken from the lower bound; the
    // emptied list is owned here and deleted.
    if (YList* more = results.DetachRecords()) {
        while (more->Count() > 0)
            s.furtherResults.push_back(static_cast<YRecord*>(more->RemoveAt(more->LowerBound())));
        delete more;
    }
    s.state |= YStmt::kPrepared | YStmt::kExecuted | YStmt::kProcedureResult;
    if (!s.currentResult)
        return;
    // A reply without any record counts as executed but opens no cursor.
    s.state |= YStmt::kCursorOpen | YStmt::kResultDescribed;
    if (!s.furtherResults.empty())
        s.state |= YStmt::kRowCurrent;
    // Rows that came whole in the reply may be all there are: no fetch asks for more.
    if (results.Status() & YCmdObject::kEndOfData)
        s.state |= YStmt::kEndOfData;
}

} // namespace

bool YStmt::SendCatalogProcedure(int32_t procedureText, const YCatalogArguments& arguments)
{
    YString procedure;
    YLoadString(procedure, procedureText, 256);
    std::unique_ptr<YCmdStoredProc> call = NewProcedureCall(*this, procedure);
    if (!call)
        return false;
    call->procedure = procedure;
    // An argument holding an empty string is still sent; only a missing value is skipped.
    for (const YCatalogArgument& argument : arguments) {
        if (!argument.value)
            continue;  // a null argument is not sent at all
        YString name;
        YLoadString(name, argument.nameText, 256);
        call->AddParameter(name.Text(), argument.value->c_str());
    }
    YXlate* xlate = connection_->Translator();
    call->SetTranslator(xlate ? xlate : YDefaultXlate());
    // The reply is left for the separate YCmdResults in ReadCatalogReply, so only a failed
    // exchange can be tested here.
    call->SetMode(YCmdObject::kDeferReply);
    call->Execute(Log());
    if (call->Status() & YCmdObject::kExchangeFailed) {
        // 2026 is the fallback, posted only when nothing is on record for this statement yet.
        if (env_->ErrorCount(this) == 0)
            Post(*this, 2026);
        return false;
    }
    return true;
}

SQLRETURN YStmt::ReadCatalogReply()
{
    YCmdResults results(env_, Conversation());
    YXlate* xlate = connection_->Translator();
    results.SetTranslator(xlate ? xlate : YDefaultXlate());
    if (state & kAsyncPending)
        results.SetMode(YCmdObject::kDeferReply);
    results.Execute(Log());
    uint32_t status = results.Status();
    if (status & YCmdObject::kReplyDeferred)
        return SQL_STILL_EXECUTING;
    // Cleared only once the reply is in; the return above keeps the bit so that the next call
    // polls again.
    state &= ~kAsyncPending;
    // The reply's counts are the call's own: SQLMoreResults finds no further result.
    serverCodes_.clear();
    SQLRETURN outcome = (status & YCmdObject::kWarning) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    // An error outranks a warning when the status carries both.
    if (status & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed)) {
        if (env_->ErrorCount(this) == 0)
            Post(*this, 2026);
        outcome = SQL_ERROR;
    }
    TakeResultRecords(*this, results);
    return outcome;
}

bool YStmt::StartCatalogCall(uint8_t function)
{
    if (OtherCallPending(function))
        return false;
    if (AnotherCallWaits()) {
        Post(*this, 2108);
        return false;
    }
    functionId = function;
    if (state & kCursorOpen) {
        Post(*this, 2046);
        return false;
    }
    env_->SetVariableById(127, 0, false);
    CloseCursor();
    ReleaseServerStatement();
    state &= ~(kExecuted | kExecutedDirectly);
    return true;
}

SQLRETURN YStmt::CatalogProcedure(uint8_t function, int32_t procedureText, const YCatalogArguments& arguments)
{
    if (!Resuming(function)) {
        if (!StartCatalogCall(function) || !SendCatalogProcedure(procedureText, arguments))
            return SQL_ERROR;
        // Set only after the send succeeded, so a call that failed to start is not left pending.
        if (options & kAsync)
            state |= kAsyncPending;
    }
    if (TakeCancel())
        return SQL_ERROR;
    return ReadCatalogReply();
}
