// How the statement talks to the host: requests batched into one message,
// the reply read at once or polled, the commit level, the statement trace
// and what a statement that changes objects invalidates.
#include "ystmt.h"

#include "ast.h"
#include "connectionregistry.h"
#include "driverstate.h"
#include "ycommands.h"
#include "ycomm.h"
#include "yconnect.h"
#include "yenv.h"
#include "ylog.h"
#include "ystmt_kinds.h"
#include "ystmt_messages.h"

#include <strings.h>

// The request only joins the message being built; it goes out with a later request, normally
// through SendLast.
void YStmt::Batch(YCmdObject& request)
{
    request.SetTranslator(connection_->Translator());
    request.SetMode(YCmdObject::kDoNotSend);
    request.Execute(Log());
}

// Sends without reading the reply, which AwaitReply must then collect.
void YStmt::SendLast(YCmdObject& request)
{
    request.SetTranslator(connection_->Translator());
    request.SetMode(YCmdObject::kDeferReply);
    request.Execute(Log());
}

SQLRETURN YStmt::AwaitReply(uint32_t replyOptions)
{
    // Each call, and so each poll of an asynchronous statement, starts with a fresh reply object;
    // what an earlier poll left in reply_ is gone.
    reply_ = std::make_unique<YCmdResults>(env_, Conversation());
    reply_->SetTranslator(connection_->Translator());
    reply_->resultRecord = currentResult;
    uint32_t mode = replyOptions;
    // For an asynchronous statement the read does not wait: if the reply is not there yet, Execute
    // leaves the deferred status that is turned into SQL_STILL_EXECUTING below.
    if (options & kAsync)
        mode |= YCmdObject::kDeferReply;
    if (options & kCatalogRead)
        mode |= YCmdObject::kTolerate9301;
    reply_->SetMode(mode);
    reply_->Execute(Log());
    if (reply_->Status() & YCmdObject::kReplyDeferred)
        return SQL_STILL_EXECUTING;
    // Reached only once the reply is in, since a deferred one has no items to check.
    reply_->RefuseUnknownItems();
    return SQL_SUCCESS;
}

// The pending flag is cleared only when the reply has arrived, and described records are taken
// over only from a reply without errors. Unlike ResumeExchange, this posts no message of its own.
SQLRETURN YStmt::ReadResults(uint32_t replyOptions)
{
    SQLRETURN result = AwaitReply(replyOptions);
    if (result == SQL_STILL_EXECUTING)
        return result;
    state &= ~kAsyncPending;
    if (reply_->Status() & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed))
        return SQL_ERROR;
    TakeDescribedRecords();
    return (reply_->Status() & YCmdObject::kWarning) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// What a reply says: -1 with the given message (2026 when none) unless the
// host queued a diagnostic of its own, 1 with warnings, else 0.
SQLRETURN YStmt::ReplyOutcome(const YCmdObject& reply, int32_t failure, const std::string& failureText)
{
    uint32_t status = reply.Status();
    // An error outranks a warning when a reply carries both.
    if (!(status & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed)))
        return (status & YCmdObject::kWarning) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    // A diagnostic already queued for this statement is left as the only one. Otherwise a nonzero
    // failure code is posted with its text, and a code of 0 falls back to the general host
    // message.
    if (env_->ErrorCount(this) == 0 && failure != 0)
        env_->PostErrorWithText(failure, failureText.c_str(), Log());
    else if (env_->ErrorCount(this) == 0)
        env_->PostError(stmtmsg::HostFailed, 1, false, 0, Log(), 0);
    return SQL_ERROR;
}

SQLRETURN YStmt::Exchange(YCmdObject& request, int32_t failure, const std::string& failureText, AfterReply then)
{
    // A cancel is honoured before anything is sent, so no reply is left unread in the
    // conversation.
    if (TakeCancel())
        return SQL_ERROR;
    SendLast(request);
    // When sending failed there is no reply to wait for, so the outcome is taken from the request
    // and the continuation is never stored.
    if (request.Status() & YCmdObject::kExchangeFailed)
        return ReplyOutcome(request, failure, failureText);
    // The failure message and continuation are kept in members because a poll enters through
    // ResumeExchange without them.
    exchangeFailure_ = failure;
    exchangeFailureText_ = failureText;
    afterReply_ = std::move(then);
    if (options & kAsync) {
        state |= kAsyncPending;
        asyncStep_ = kStepDriver;
    }
    return ResumeExchange();
}

// Serves both the first attempt and every later poll; until the reply arrives it leaves the stored
// continuation untouched, so it can be called again.
SQLRETURN YStmt::ResumeExchange()
{
    if (TakeCancel()) {
        afterReply_ = nullptr;
        asyncStep_ = kStepNone;
        return SQL_ERROR;
    }
    if (AwaitReply(0) == SQL_STILL_EXECUTING)
        return SQL_STILL_EXECUTING;
    state &= ~kAsyncPending;
    asyncStep_ = kStepNone;
    // The member is emptied before the continuation runs, because that may start another Exchange
    // that stores its own; clearing afterwards would wipe it.
    AfterReply then = std::move(afterReply_);
    afterReply_ = nullptr;
    SQLRETURN result = ReplyOutcome(*reply_, exchangeFailure_, exchangeFailureText_);
    // The continuation is skipped on an error, and otherwise receives the outcome, which may be
    // SQL_SUCCESS_WITH_INFO.
    return result == SQL_ERROR || !then ? result : then(result);
}

int16_t YStmt::CommitLevel() const
{
    const YConnectSettings& s = connection_->settings;
    // An explicit level wins over the commit mode, shifted by one: 0 gives 1 and 3 gives 4. A
    // negative setting means none was chosen, and only a mode other than 0 and 2 looks at the
    // autocommit flag.
    if (s.commitmentLevel >= 0)
        return static_cast<int16_t>(s.commitmentLevel + 1);
    if (s.commitMode == 0)
        return 1;
    if (s.commitMode == 2)
        return 0;
    return (s.flags & YConnect::kAutoCommit) ? 0 : 1;
}

// The statement text in the trace, at log level 4 and up; a CONNECT's
// password never goes there.
void YStmt::LogStatementText(Ast* tree)
{
    YLog* log = Log();
    if (!log || log->Level() <= 3)
        return;
    std::string line = text.Text();
    Ast* password = kind == sqlnode::StmtConnect && tree ? tree->findRef(sqlnode::Password, 0) : nullptr;
    // An empty password must be skipped, since an empty search text matches at every position.
    if (password && !password->symbol().empty()) {
        const std::string& secret = password->symbol();
        // The search resumes after the eight asterisks just written, so a password made of
        // asterisks cannot match its own mask forever.
        for (size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at + 8))
            line.replace(at, secret.size(), "********");
    }
    log->Write(this, "00000", 0, line.c_str());
}

void YStmt::InvalidateAfterCatalogChange(Ast* tree, int16_t statementKind)
{
    bool flush = stmtkind::FlushesCaches(statementKind);
    // For a variable assignment the name decides, replacing the answer by kind: only CURLIB and
    // USRLIBL, in any case, flush the cache.
    if (statementKind == sqlnode::StmtSetVariable) {
        Ast* operand = tree->findRef(sqlnode::DriverVariable, 0);
        std::string name = operand ? operand->symbol() : std::string();
        flush = strcasecmp(name.c_str(), "CURLIB") == 0 || strcasecmp(name.c_str(), "USRLIBL") == 0;
    }
    if (flush)
        FlushStatementCache();
    // A flush caused by setting a variable does not by itself stamp the connections; other
    // flushing kinds do.
    if ((flush && statementKind != sqlnode::StmtSetVariable) || stmtkind::StampsCatalog(statementKind)) {
        if (ConnectionRegistry* registry = DriverRegistry())
            registry->StampConnectionTimes();
    }
}
