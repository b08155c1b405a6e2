// SQLFreeStmt, SQLMoreResults, SQLRowCount and SQLNumResultCols.
#include "ystmt.h"

#include "sqlnodes.h"
#include "ycomm.h"
#include "yconnect.h"
#include "yenv.h"

#include <sqlext.h>

// The host will still answer the pending call: the conversation reads that
// reply off before the next one, so no later request takes it for its own.
void YStmt::AbandonPendingReply()
{
    // A cancelled call's job has ended on a connection of its own: nothing is owed.
    if (!(state & kAsyncPending) || (state & kCancelRequested))
        return;
    if (YComm* conversation = Conversation())
        conversation->AbandonOwedReplies();
    // With the flag, step and follow-up cleared, the next call starts afresh instead of resuming
    // the abandoned one.
    state &= ~kAsyncPending;
    asyncStep_ = kStepNone;
    afterReply_ = nullptr;
}

// True if a different statement on this connection still waits for its reply. Cancelled calls do
// not count.
bool YStmt::AnotherCallWaits() const
{
    if (!connection_)
        return false;
    YList& statements = connection_->Statements();
    for (int16_t i = statements.LowerBound(); i < statements.LowerBound() + statements.Count(); ++i) {
        auto* other = static_cast<YStmt*>(statements.At(i));
        if (other != this && (other->state & kAsyncPending) && !(other->state & kCancelRequested))
            return true;
    }
    return false;
}

// Refuses a close or drop that would need the host while another statement's reply is due there.
// Work that stays local goes ahead, and so does a statement whose own call is pending, as FreeStmt
// abandons that call.
bool YStmt::RefuseWhileAnotherCallWaits(bool release)
{
    if ((state & kAsyncPending) || !connection_ || !connection_->TransportOpen())
        return false;
    // Closing concerns the host only for a cursor open there; a drop also does if the release or a
    // close still owed must be sent.
    if (!CursorOnHost() && !(release && (ReleaseGoesToHost() || closeOwed_)))
        return false;
    if (!AnotherCallWaits())
        return false;
    env_->PostError(2108, 1, false, 0, Log(), 0);
    return true;
}

SQLRETURN YStmt::FreeStmt(uint16_t mode, int)
{
    if ((state & kAsyncPending) && Conversation() && Conversation()->TakeBusyFailure()) {
        env_->PostError(2108, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    // Asked before anything is changed, so a refused statement keeps its cursor, results and
    // bindings.
    if ((mode == SQL_CLOSE || mode == SQL_DROP) && RefuseWhileAnotherCallWaits(mode == SQL_DROP))
        return SQL_ERROR;
    functionId = kFnFreeStmt;
    serverCodes_.clear();
    switch (mode) {
    case SQL_CLOSE:
        // Must precede CloseCursor, so that a request sent from there does not take the old reply
        // for its own.
        AbandonPendingReply();
        CloseCursor();
        state &= ~(kProcedureResult | kRowCurrent);
        flags2 &= ~kExtendedCall;
        // Of the low eight bits only these three survive, so a prepared statement stays prepared
        // and its columns stay bound; higher bits are not touched here.
        state &= ~(0xFFu & ~(kReady | kPrepared | kColumnsBound));
        DetachCatalogReader();
        lastDataColumn = 0;
        rowCounter = 0;
        state |= kReady;
        return SQL_SUCCESS;
    case SQL_DROP:
        AbandonPendingReply();
        DropResults();
        delete describedParameters;
        describedParameters = nullptr;
        boundColumns.Clear();
        parameterRecord.Clear();
        CloseCursor();
        ReleaseServerStatement();
        // Zeroed only after the cursor and the server statement are dealt with, as the flags
        // describing them are lost here.
        state = 0;
        rowCounter = 0;
        lastDataColumn = 0;
        DetachCatalogReader();
        if (connection_)
            connection_->RemoveStatement(this);
        return SQL_SUCCESS;
    case SQL_UNBIND:
        boundColumns.Clear();
        state &= ~kColumnsBound;
        // Fetch loops up to this number, so it goes back to 0 together with the bindings.
        highestBoundColumn = 0;
        return SQL_SUCCESS;
    case SQL_RESET_PARAMS:
        parameters.Clear();
        parameterRecord.Clear();
        return SQL_SUCCESS;
    default: env_->PostError(2118, 1, false, 0, Log(), 0); return SQL_ERROR;
    }
}

SQLRETURN YStmt::MoreResults()
{
    if (!(state & kReady) || OtherCallPending(kFnMoreResults)) {
        if (!(state & kReady))
            env_->PostError(2108, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    functionId = kFnMoreResults;
    // Each call moves one stored code into rowCounter, where GetRowCount finds it. With codes 3
    // and 5 the first call gives 3, the second 5, and the third closes the cursor and reports that
    // no data is left.
    if (serverCodes_.empty())
        return FreeStmt(SQL_CLOSE, 0) == SQL_ERROR ? SQL_ERROR : SQL_NO_DATA_FOUND;
    rowCounter = static_cast<uint32_t>(serverCodes_.front());
    serverCodes_.erase(serverCodes_.begin());
    return SQL_SUCCESS;
}

SQLRETURN YStmt::GetRowCount(SQLLEN* count)
{
    if (!count)
        return SQL_SUCCESS;
    // For other kinds rowCounter may count fetched rows, so they answer -1. The cast through
    // int32_t keeps a negative code negative instead of turning it into a large count.
    switch (kind) {
    case sqlnode::StmtUpdateCurrent:
    case sqlnode::StmtDeleteCurrent:
    case sqlnode::StmtUpdate:
    case sqlnode::StmtInsert:
    case sqlnode::StmtDelete: *count = static_cast<SQLLEN>(static_cast<int32_t>(rowCounter)); break;
    default: *count = -1; break;
    }
    return SQL_SUCCESS;
}

SQLRETURN YStmt::NumResultCols(int16_t* count)
{
    // Stays 0 for a statement without a result, which is not an error.
    int16_t columns = 0;
    if (catalogReaderActive)
        columns = CatalogColumnCount();
    else if (currentResult)
        columns = currentResult->FieldCount();
    if (count)
        *count = columns;
    return SQL_SUCCESS;
}
