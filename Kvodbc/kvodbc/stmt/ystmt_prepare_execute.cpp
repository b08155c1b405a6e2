// SQLExecDirect and SQLExecute: dispatch by statement kind, and the run of
// a prepared statement on the host (describe, execute or open cursor, then
// the reply), polled when asynchronous execution is on.
#include "commtext.h"
#include "ystmt.h"

#include "ast.h"
#include "sqlnodes.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt_kinds.h"
#include "ystmt_messages.h"

#include <algorithm>
#include <cstring>
#include <memory>

SQLRETURN YStmt::ExecDirectText(const char* sql, int32_t length)
{
    if (Resuming(kFnExecDirect))
        return ExecuteParsed(nullptr);
    if (RefuseBeforeParse())
        return SQL_ERROR;
    SQLRETURN parsed = ParseText(sql, length);
    if (parsed != SQL_SUCCESS && parsed != SQL_SUCCESS_WITH_INFO)
        return parsed;
    Ast* tree = nullptr;
    bool cacheable = false;
    int16_t statementKind = 0;
    SQLRETURN classified = ClassifyStatement(&tree, &cacheable, &statementKind);
    std::unique_ptr<Ast> owned(tree);
    if (classified == SQL_ERROR)
        return SQL_ERROR;
    return ExecuteParsed(tree);
}

// tree null: resumes the asynchronous call of an earlier SQLExecDirect.
SQLRETURN YStmt::ExecuteParsed(Ast* tree)
{
    bool resuming = Resuming(kFnExecDirect);
    if (!Admit(kFnExecDirect, kReady))
        return SQL_ERROR;
    if (resuming && asyncStep_ == kStepDriver)
        return Answered(ResumeExchange());
    // A call resumes as a call: its reply describes the procedure's result.
    if (resuming && stmtkind::IsCall(kind))
        return RunCall(nullptr, false);
    if (resuming)
        return DirectServerRun(nullptr);
    if (state & kCursorOpen) {
        env_->PostError(stmtmsg::CursorState, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    rowCounter = 0;
    serverCodes_.clear();
    CloseCursor();
    ReleaseServerStatement();
    kind = static_cast<int16_t>(tree->type());
    std::string translated;
    tree->getStr(translated);
    text.Assign(translated.c_str());
    LogStatementText(tree);
    return Dispatch(tree);
}

SQLRETURN YStmt::Dispatch(Ast* tree)
{
    switch (kind) {
    case sqlnode::StmtSetRunPriority:
    case sqlnode::StmtDropLibrary:
    case sqlnode::StmtCreateLibrary: return Answered(RunHostCommand(tree));
    case sqlnode::StmtCallReturn:
    case sqlnode::StmtCall: return RunCall(tree, false);
    case sqlnode::StmtUse: return Answered(SwitchCollection(tree));
    case sqlnode::StmtCommit:
    case sqlnode::StmtRollback: return Answered(EndTransaction());
    case sqlnode::StmtSetVariable:
    case -38: return Answered(RunSet(tree));
    case sqlnode::StmtSelectVariable: return Answered(AnswerVariable(tree));
    case sqlnode::StmtConnect: return Answered(RunConnect(tree));
    default: return DirectServerRun(tree);
    }
}

// A direct execution on the host: prepare (or a cache hit), parameters, run.
SQLRETURN YStmt::DirectServerRun(Ast* tree)
{
    SQLRETURN result = SQL_SUCCESS;
    if (tree || asyncStep_ == kStepPrepare) {
        if (tree) {
            state &= ~(kPrepared | kExecuted);
            state |= kExecutedDirectly;
        }
        bool cacheable = MayBeCached(kind);
        if (!(state & kPrepared) && !(tree && cacheable && FindInCache(true))) {
            result = PrepareCore(tree, kind);
            asyncStep_ = result == SQL_STILL_EXECUTING ? kStepPrepare : kStepNone;
            if (result == SQL_STILL_EXECUTING)
                return result;
            RegisterInCache(cacheable);
            serverCodes_.clear();
            if (result == SQL_ERROR)
                return result;
        }
        SQLRETURN converted = ConvertParameters(kFnExecDirect, -1);
        if (converted == SQL_ERROR)
            CloseCursor();
        if (converted == SQL_ERROR || converted == SQL_NEED_DATA)
            return converted;
    }
    return FinishRun(RunOnServer());
}

// After a run: the row count, the cursor closed on failure, and a success
// that left diagnostics reported as such.
SQLRETURN YStmt::FinishRun(SQLRETURN result)
{
    if (result == SQL_STILL_EXECUTING)
        return result;
    TakeOwnRowCount();
    if (result == SQL_ERROR)
        FreeStmt(0, 0);
    if (result == SQL_SUCCESS && env_->ErrorCount(this) > 0)
        result = SQL_SUCCESS_WITH_INFO;
    return result;
}

void YStmt::TakeOwnRowCount()
{
    if (serverCodes_.empty())
        return;
    rowCounter = static_cast<uint32_t>(serverCodes_.front());
    serverCodes_.erase(serverCodes_.begin());
}

SQLRETURN YStmt::Execute()
{
    bool resuming = Resuming(kFnExecute);
    if (!Admit(kFnExecute, kReady | kPrepared))
        return SQL_ERROR;
    if (!resuming && (state & kCursorOpen)) {
        env_->PostError(stmtmsg::CursorState, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    if (stmtkind::IsCall(kind))
        return ExecutePreparedCall(resuming);
    // A statement prepared on a job a cancel ended is prepared on the new one first.
    if (resuming ? asyncStep_ == kStepPrepare : preparedOnEndedJob_) {
        SQLRETURN prepared = PrepareOnNewJob(resuming);
        if (prepared == SQL_STILL_EXECUTING || prepared == SQL_ERROR)
            return prepared;
        resuming = false;
    }
    if (!resuming) {
        rowCounter = 0;
        serverCodes_.clear();
        SQLRETURN converted = ConvertParameters(kFnExecute, -1);
        if (converted == SQL_ERROR || converted == SQL_NEED_DATA)
            return converted;
    }
    SQLRETURN result = RunOnServer();
    if (result == SQL_STILL_EXECUTING)
        return result;
    TakeOwnRowCount();
    if (result == SQL_SUCCESS && env_->ErrorCount(this) > 0)
        result = SQL_SUCCESS_WITH_INFO;
    return result;
}

// A prepared CALL runs from its text again, as SQLExecDirect would.
SQLRETURN YStmt::ExecutePreparedCall(bool resuming)
{
    if (resuming)
        return RunCall(nullptr, false);
    ConfigureParser();
    parser_.setBuffer(text.Text(), text.Length());
    if (ParseOutcome(true) != SQL_SUCCESS)
        return SQL_ERROR;
    std::unique_ptr<Ast> tree(parser_.removeStmt(0));
    return tree ? RunCall(tree.get(), false) : SQL_ERROR;
}

SQLRETURN YStmt::RunOnServer()
{
    bool resuming = (state & kAsyncPending) && asyncStep_ == kStepRun;
    if (!resuming) {
        if (RefuseRunOnEndedJob())
            return SQL_ERROR;
        if (literalFailure != 0) {
            env_->PostError(literalFailure, 1, false, 0, Log(), 0);
            return SQL_ERROR;
        }
        if (serverNumber < 0 && !(connection_->settings.flags & YConnect::kAutoCommit))
            connection_->state |= YConnect::kWorkPending;
        CloseCursor();
        state &= ~(kExecuted | kExecutedDirectly);
        if (!SendRun())
            return SQL_ERROR;
        if (options & kAsync) {
            state |= kAsyncPending;
            asyncStep_ = kStepRun;
        }
    }
    if (TakeCancel())
        return SQL_ERROR;
    SQLRETURN reply = AwaitReply(0);
    if (reply == SQL_STILL_EXECUTING)
        return reply;
    state &= ~kAsyncPending;
    asyncStep_ = kStepNone;
    commitLevelAtPrepare = CommitLevel();
    return TakeRunReply();
}

// The requests of one run: the close of the last run's cursor when it is
// owed, a fresh prepare when the commit level changed, then describe and
// execute, or open the cursor. All go in one message.
bool YStmt::SendRun()
{
    batchedAhead_ = 0;
    if (closeOwed_ && serverNumber > 0) {
        SendClose(true);
        ++batchedAhead_;
    }
    closeOwed_ = false;
    if (commitLevelAtPrepare != CommitLevel()) {
        YCmdPrepare again(env_, Conversation(), stmtkind::IsQuery(kind) ? 19 : 2);
        again.statementOption = static_cast<uint16_t>(serverNumber);
        again.statementText.Assign(text);
        Batch(again);
        ++batchedAhead_;
    }
    YRecord& values = ParameterRecordInUse();
    YRecord* row = values.FieldCount() > 0 ? &values : nullptr;
    if (serverNumber < 1) {
        if (!ValuesInHostLayout()) {
            YCmdSetDulDA describe(env_, Conversation());
            describe.statementNumber = static_cast<uint16_t>(serverNumber);
            describe.area = ParameterArea();
            Batch(describe);
            ++batchedAhead_;
        }
        YCmdExecute run(env_, Conversation());
        run.statementNumber = static_cast<uint16_t>(serverNumber);
        run.parameterRows = ParameterRows();
        SendLast(run);
        return !(run.Status() & YCmdObject::kExchangeFailed);
    }
    YCmdOpenCsr open(env_, Conversation());
    open.cursorNumber = static_cast<uint16_t>(serverNumber);
    open.area = ParameterArea();
    open.parameters = row;
    SendLast(open);
    return !(open.Status() & YCmdObject::kExchangeFailed);
}

SQLRETURN YStmt::TakeRunReply()
{
    uint32_t status = reply_->Status();
    if (serverNumber < 1 && serverCodes_.size() <= static_cast<size_t>(batchedAhead_) &&
        !(status & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed | YCmdObject::kWarning))) {
        // An execute is answered with its row count: a reply without one
        // answers something else.
        reply_->FailProtocol(FormatCommText(16569, {}));
        status = reply_->Status();
    }
    // The replies of the requests sent ahead count no rows: the run's count is the statement's.
    size_t ahead = std::min(static_cast<size_t>(batchedAhead_), serverCodes_.size());
    serverCodes_.erase(serverCodes_.begin(), serverCodes_.begin() + static_cast<std::ptrdiff_t>(ahead));
    batchedAhead_ = 0;
    if (status & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed)) {
        if (env_->ErrorCount(this) == 0)
            env_->PostError(stmtmsg::HostFailed, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    state |= kExecuted;
    if (serverNumber > 0)
        TakeRowsOfOpen(status);
    if (stmtkind::IsSearchedChange(kind) && !serverCodes_.empty()) {
        int32_t changed = serverCodes_.front();
        if (changed <= 0 || changed >= 2)
            env_->PostError(changed <= 0 ? stmtmsg::NoRowChanged : stmtmsg::SeveralRowsChanged, 1, false, 0, Log(),
                            0);
    }
    return (status & YCmdObject::kWarning) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// An open's reply may bring the cursor's first rows, and the word that no
// rows follow: the fetches read them without asking the host.
void YStmt::TakeRowsOfOpen(uint32_t status)
{
    state |= kCursorOpen;
    if (status & YCmdObject::kEndOfData)
        state |= kEndOfData;
    if (status & YCmdObject::kRecordLayout)
        return;
    std::unique_ptr<YList> more(reply_->DetachRecords());
    while (more && more->Count() > 0)
        furtherResults.push_back(static_cast<YRecord*>(more->RemoveAt(more->LowerBound())));
}
