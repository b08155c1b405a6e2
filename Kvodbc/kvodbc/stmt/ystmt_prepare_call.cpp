// CALL: a stored-procedure request built from the procedure-name node and
// the argument nodes; its reply may carry result sets.
#include "ystmt.h"

#include "ast.h"
#include "sqlnodes.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yfield.h"
#include "ystmt_messages.h"

#include <memory>

namespace {

// RunCall takes one call from request to reply. Given a tree, it resets the statement, converts
// the parameter values, builds the request through NewCallRequest and AddCallArguments, and sends
// it; given null, it goes straight to waiting for a reply already owed, which is how an
// asynchronous call is polled. TakeCallReply then turns the reply's records into the current and
// further results, while FailCall ends a failed call. The building steps read currentCall_, kind
// and serverNumber, so RunCall must set these first.
std::string SymbolOf(Ast* tree, int type)
{
    Ast* node = tree->findRef(type, 0);
    return node ? node->symbol() : std::string();
}

} // namespace

// The request for this call: prepare (28), extended call (24) or call (12).
std::unique_ptr<YCmdStoredProc> YStmt::NewCallRequest(bool prepareMode)
{
    // Preparing takes precedence over the extended form. The plain request is the one form that is
    // given no statement number here.
    std::string name = SymbolOf(currentCall_, sqlnode::NamePart);
    if (prepareMode)
        return std::make_unique<YCmdPrepareStoredProc>(env_, Conversation(), name.c_str(),
                                                       static_cast<uint16_t>(serverNumber));
    if (connection_->settings.option1605 == 1) {
        flags2 |= kExtendedCall;
        return std::make_unique<YCmdExtStoredProc>(env_, Conversation(), name.c_str(),
                                                   static_cast<uint16_t>(serverNumber));
    }
    auto request = std::make_unique<YCmdStoredProc>(env_, Conversation());
    request->procedure.Assign(name.c_str());
    return request;
}

bool YStmt::AddCallArguments(YCmdStoredProc& request, bool prepareMode)
{
    // Number 1 is left for the procedure's return value when the kind is StmtCallReturn. Literals
    // use up no number: for the arguments ?, 5, ? the markers are 1 and 2, or 2 and 3 with a
    // return value.
    int16_t marker = kind == sqlnode::StmtCallReturn ? 2 : 1;
    for (int i = 0; Ast* argument = currentCall_->findRef(sqlnode::CallArgument, i); ++i) {
        std::string value;
        argument->getStr(value);
        bool isMarker = argument->findRef(sqlnode::ParameterMarker, 0) != nullptr || value == "?";
        // A marker has no value to send while preparing, so its own text goes out as a literal's
        // would.
        bool added = !prepareMode && isMarker                  ? AddMarkerArgument(request, marker++)
                     : argument->findRef(sqlnode::NullWord, 0) ? request.AddNullParameter("")
                                                               : request.AddParameter("", value.c_str());
        if (!added) {
            env_->PostError(stmtmsg::OutOfMemory, 1, false, 0, Log(), 0);
            return false;
        }
    }
    return true;
}

SQLRETURN YStmt::RunCall(Ast* tree, bool prepareMode)
{
    if (tree) {
        delete describedParameters;
        describedParameters = nullptr;
        env_->SetVariableById(127, 0, true);
        rowCounter = 0;
        kind = static_cast<int16_t>(tree->type());
        CloseCursor();
        if (prepareMode)
            ReleaseServerStatement();
        state |= kProcedureResult;
        serverNumber = connection_->AllocateStatementNumber(0);
        if (serverNumber == 0)
            return SQL_ERROR;
        // Values supplied at execution are converted already.
        if (!prepareMode && functionId != kFnParamData) {
            SQLRETURN converted = ConvertParameters(kFnExecDirect, -1);
            if (converted == SQL_ERROR || converted == SQL_NEED_DATA)
                return converted;
        }
        // Borrowed from the caller for the building steps alone. It is cleared before the outcome
        // is tested, so that neither way out keeps a pointer to a tree the caller may free.
        currentCall_ = tree;
        std::unique_ptr<YCmdStoredProc> request = NewCallRequest(prepareMode);
        request->database.Assign(SymbolOf(tree, sqlnode::ProcDatabase).c_str());
        request->collection.Assign(SymbolOf(tree, sqlnode::ProcCollection).c_str());
        bool built = AddCallArguments(*request, prepareMode);
        currentCall_ = nullptr;
        if (!built)
            return SQL_ERROR;
        SendLast(*request);
        // Not sent (its text has no host form): no reply is owed.
        if (request->Status() & YCmdObject::kExchangeFailed)
            return FailCall();
        // Set only after the request went out, so that a later RunCall(nullptr) has a reply to
        // wait for.
        if (options & kAsync) {
            state |= kAsyncPending;
            asyncStep_ = kStepRun;
        }
    }
    if (TakeCancel())
        return SQL_ERROR;
    SQLRETURN reply = AwaitReply(0);
    if (reply == SQL_SUCCESS)
        reply = ParseOnDemand(0);
    if (reply == SQL_STILL_EXECUTING)
        return reply;
    state &= ~kAsyncPending;
    asyncStep_ = kStepNone;
    return reply == SQL_ERROR ? FailCall() : TakeCallReply(prepareMode);
}

// The general message is posted only when the statement has no diagnostic yet, so a more specific
// one stands alone.
SQLRETURN YStmt::FailCall()
{
    if (env_->ErrorCount(this) == 0)
        env_->PostError(stmtmsg::HostFailed, 1, false, 0, Log(), 0);
    CloseCursor();
    return SQL_ERROR;
}

SQLRETURN YStmt::TakeCallReply(bool prepareMode)
{
    uint32_t status = reply_->Status();
    if (status & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed))
        return FailCall();
    if (status & YCmdObject::kRecordLayout) {
        delete currentResult;
        currentResult = reply_->TakeFirstRecord();
        if (YList* more = reply_->DetachRecords()) {
            // Taking records from the lower bound keeps their order. The list is emptied into
            // furtherResults, which holds the records from then on, before the list itself is
            // deleted.
            while (more->Count() > 0)
                furtherResults.push_back(static_cast<YRecord*>(more->RemoveAt(more->LowerBound())));
            delete more;
        }
        if (currentResult)
            state |= kResultDescribed;
        // An execution opens the cursor for any described result, a prepare only when the reply
        // already brought rows.
        if (currentResult && (!prepareMode || (status & YCmdObject::kRowsInRecord)))
            state |= kCursorOpen;
        if (status & YCmdObject::kRowsInRecord)
            state |= kRowCurrent;
        // The rows in the reply may be all there are: then no fetch asks for more.
        if (status & YCmdObject::kEndOfData)
            state |= kEndOfData;
    }
    // The call's own count is not a further result's for SQLMoreResults.
    if (!serverCodes_.empty())
        serverCodes_.erase(serverCodes_.begin());
    if (!prepareMode)
        state |= kExecuted;
    state |= kPrepared;
    return (status & YCmdObject::kWarning) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}
