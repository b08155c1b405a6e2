// The statement object's life and the rules every operation shares:
// construction and destruction, admission, closing the cursor and
// releasing the server statement.
#include "ystmt.h"

#include "livehandles.h"
#include "ycommands.h"
#include "ycomm.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt_messages.h"

#include <algorithm>

Y_DEFINE_CLASS(YStmt, "YObject", 207)

YStmt::YStmt(YEnv* environment, YConnect* connection)
    : parameters(this), env_(environment), connection_(connection)
{
    // Without both objects the statement never becomes ready here, and an Admit that needs kReady
    // refuses it. The condition below also relies on this before it uses either pointer.
    if (environment && connection)
        state = kReady;
    parser_.setOwner(this);
    RegisterStmt(this);
    if (state == kReady && env_->KeepsNamedTransactions() && env_->SendsTransactionValue() &&
        connection_->TransportOpen()) {
        // Its reply would be read as the reply another statement's call waits for.
        bool held = AnotherCallWaits();
        // When held, the value stays owed to the connection, and Admit has it sent ahead of a
        // later call.
        connection_->OweAutoCommitValue(held);
        if (!held)
            SetServerValue(1);
    }
}

YStmt::~YStmt()
{
    // Sent first, while the server number and connection are still in use. It is left out when
    // another call waits, since the close would read that call's reply.
    if (!AnotherCallWaits())
        SendOwedClose();
    Cancel();
    DropResults();
    delete describedParameters;
    DetachCatalogReader();
    for (YString* literal : literalTexts)
        delete literal;
    UnregisterStmt(this);
}

YComm* YStmt::Conversation() const
{
    return connection_ ? connection_->Conversation() : nullptr;
}

YLog* YStmt::Log() const
{
    return connection_ ? connection_->GetLog() : nullptr;
}

int16_t YStmt::NumParams() const
{
    return static_cast<int16_t>(parser_.parameterCount());
}

// --- Admission ----------------------------------------------------------------

bool YStmt::Admit(uint8_t function, uint32_t needed)
{
    bool ownPending = Resuming(function);
    // Every bit of needed must be set: needed 0x3 fails on state 0x1. A call that resumes its own
    // pending one skips the active-statement test, and the transport is asked last, only when the
    // other tests passed.
    bool admitted = (state & needed) == needed && (!(state & kAsyncPending) || ownPending) &&
                    (ownPending || !connection_->HasActiveStatement()) &&
                    !(Conversation() && Conversation()->TakeBusyFailure());
    if (!admitted) {
        env_->PostError(2108, 1, false, 0, Log(), 0);
        return false;
    }
    // Stored only on admission, so a refused call does not overwrite the id that Resuming compares
    // for the pending one.
    functionId = function;
    connection_->SendOwedAutoCommitValue();
    return true;
}

bool YStmt::OtherCallPending(uint8_t function)
{
    // The same function may pass, because calling it again is how a pending call is polled.
    if (!(state & kAsyncPending) || functionId == function)
        return false;
    env_->PostError(2108, 1, false, 0, Log(), 0);
    return true;
}

bool YStmt::TakeCancel()
{
    if (!(state & kCancelRequested))
        return false;
    // Clearing both flags together ends the pending call, so the next call starts anew and the
    // cancellation is reported once.
    state &= ~(kCancelRequested | kAsyncPending);
    env_->PostError(stmtmsg::Cancelled, 1, false, 0, Log(), 0);
    if (cancelRolledBack_)
        env_->PostError(stmtmsg::CancelRolledBack, 1, false, 0, Log(), 0);
    cancelRolledBack_ = false;
    return true;
}

// --- Cursor and server statement ------------------------------------------------

void YStmt::DropResults()
{
    delete currentResult;
    currentResult = nullptr;
    for (YRecord* record : furtherResults)
        delete record;
    furtherResults.clear();
}

bool YStmt::CursorOnHost() const
{
    // Results of a procedure are not counted as a cursor to close by number.
    return serverNumber > 0 && (state & kExecuted) && !(state & kProcedureResult);
}

bool YStmt::ReleaseGoesToHost() const
{
    // A negative number counts too. A statement held in the cache is not released on the host,
    // only its entry is given up.
    return serverNumber != 0 && serverNumber < 200 && !(options & kInStatementCache) && (state & kPrepared);
}

// Ends the run but keeps the prepared statement, so it can be executed again. CursorOnHost must be
// asked before the flags and the number are cleared below.
void YStmt::CloseCursor()
{
    bool link = connection_ && connection_->TransportOpen();
    cursorEndedWithJob_ = false;
    if (link && CursorOnHost()) {
        // A cursor read to its end holds nothing on the host: its close
        // travels with the statement's next request instead of on its own.
        if (state & kEndOfData)
            closeOwed_ = true;
        else
            SendClose(false);
    }
    for (YRecord* record : furtherResults)
        delete record;
    furtherResults.clear();
    if (currentResult)
        currentResult->StartRows(0);
    // Numbers above 200 end with the cursor; those below 200 stay until ReleaseServerStatement.
    if (serverNumber > 200)
        serverNumber = 0;
    state &= ~(kRowCurrent | kCursorOpen | kProcedureResult | kEndOfData | kExecuted | kExecutedDirectly |
               kDataAtExecPending);
    flags2 &= ~(kFetchRefused | kExtendedCall);
}

// Callers check the link first. A batched close waits for the statement's next message; otherwise
// it is executed here and its reply read.
void YStmt::SendClose(bool batched)
{
    YCmdCloseCsr close(env_, Conversation());
    close.cursorNumber = static_cast<uint16_t>(serverNumber);
    if (batched) {
        Batch(close);
        return;
    }
    close.SetTranslator(connection_->Translator());
    close.AddMode(YCmdObject::kConnectionLimit);
    close.Execute(Log());
}

void YStmt::SendOwedClose()
{
    if (!closeOwed_)
        return;
    // Cleared before the checks, so a close that can no longer be sent is dropped, not tried
    // again.
    closeOwed_ = false;
    if (!connection_ || !connection_->TransportOpen() || serverNumber <= 0)
        return;
    // The close's count is no result of whatever the statement runs next.
    const size_t codes = serverCodes_.size();
    SendClose(false);
    // With 2 codes queued before and 3 after, the last is cut off. The minimum keeps resize from
    // adding zeros if the queue became shorter.
    serverCodes_.resize(std::min(codes, serverCodes_.size()));
}

void YStmt::ReleaseServerStatement()
{
    // Must come before the number is set to 0, as the owed close is sent by that number.
    SendOwedClose();
    preparedOnEndedJob_ = false;
    if (serverNumber != 0 && serverNumber < 200) {
        bool link = connection_ && connection_->TransportOpen();
        if (options & kInStatementCache) {
            FreeCacheEntry();
        } else if (link && ReleaseGoesToHost()) {
            YCmdPrepare release(env_, Conversation(), serverNumber > 0 ? 19 : 2);
            release.SetTranslator(connection_->Translator());
            // The field is unsigned, so a negative number wraps: -3 goes out as 65533.
            release.statementOption = static_cast<uint16_t>(serverNumber);
            release.AddMode(YCmdObject::kConnectionLimit);
            release.Execute(Log());
        }
        serverNumber = 0;
    }
    delete currentResult;
    currentResult = nullptr;
    delete describedParameters;
    describedParameters = nullptr;
    // Clears the low byte except kReady and kColumnsBound: state 0x0857 becomes 0x0805. Higher
    // bits such as kAsyncPending stay unless the next line names them.
    state &= ~(0xFFu & ~(kReady | kColumnsBound));
    state &= ~(kResultDescribed | kRowCurrent | kDescriptorOnServer | kProcedureResult);
    flags2 &= ~kExtendedCall;
}
