// SQLFetch: the next row from the current result's block, or a fetch
// request for the cursor's next block; every delivered row is converted
// into the bound columns.
#include "commtext.h"
#include "ystmt.h"

#include "yboundcolumn.h"
#include "ycdata.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yfetchsize.h"
#include "ystmt_messages.h"

#include <algorithm>

namespace {

void Post(YStmt& s, int32_t id) { s.Env()->PostError(id, 1, false, 0, s.Log(), 0); }

// A bound column past the result's last column.
bool BoundBeyond(YStmt& s, int16_t columns)
{
    for (int32_t i = columns + 1; i <= s.highestBoundColumn; ++i)
        if (s.boundColumns.Field(int16_t(i)))
            return true;
    return false;
}

SQLRETURN DeliverRow(YStmt& s)
{
    ++s.rowCounter;
    s.state |= YStmt::kRowCurrent;
    // SQLGetData starts every column of a new row from its beginning.
    s.lastDataColumn = 0;
    s.piecePosition = 1;
    YRecord& result = *s.ResultRecord();
    int16_t columns = result.FieldCount();
    bool truncated = false;
    for (int16_t i = 1; i <= std::min<int32_t>(s.highestBoundColumn, columns); ++i) {
        auto* bound = static_cast<YBoundColumn*>(s.boundColumns.Field(i));
        const YField* field = result.Field(i);
        if (!bound || !field)
            continue;
        bound->Assign(*field);
        if (bound->Status() & kStatusOutOfRange) {
            Post(s, YCDataMessage(bound->Result()));
            return SQL_ERROR;
        }
        truncated = truncated || (bound->Status() & kStatusTruncated);
    }
    if (BoundBeyond(s, columns)) {
        Post(s, 2098);
        return SQL_ERROR;
    }
    if (truncated)
        Post(s, 2004);
    return truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// The next record takes the current one's place. Further blocks of the
// same result are read on within the current record; a record that comes
// without column names keeps the current ones, a further result of a
// procedure brings its own.
void PromoteFurtherResult(YStmt& s)
{
    YRecord* next = s.furtherResults.front();
    s.furtherResults.erase(s.furtherResults.begin());
    char name[129];
    for (int16_t i = 1; i <= next->FieldCount(); ++i)
        if (next->GetFieldName(i, name, sizeof name) == 0 && s.currentResult->GetFieldName(i, name, sizeof name) > 0)
            next->SetFieldName(i, name);
    delete s.currentResult;
    s.currentResult = next;
}

// Moves to the next buffered row: in the current record (its blocks one
// after another), else in the further records of the last reply. False
// when none is left.
bool NextBufferedRow(YStmt& s)
{
    if (!s.currentResult)
        return false;
    while (!s.currentResult->NextRow()) {
        if (s.currentResult->BlockError() || s.furtherResults.empty())
            return false;
        PromoteFurtherResult(s);
    }
    return true;
}

// A row that breaks its block's bounds: the rest of the block is not trusted.
SQLRETURN BrokenBlock(YStmt& s)
{
    s.state &= ~YStmt::kRowCurrent;
    if (!s.currentResult->BlockError())
        return SQL_NO_DATA;
    Post(s, 2026);
    return SQL_ERROR;
}

bool MayAskHost(const YStmt& s)
{
    if (s.serverNumber == 0 || (s.state & YStmt::kEndOfData))
        return false;
    if (s.state & YStmt::kProcedureResult)
        return (s.state & YStmt::kResultDescribed) && (s.flags2 & YStmt::kExtendedCall);
    return true;
}

uint32_t RowsPerRequest(const YStmt& s)
{
    const YConnect* c = s.Connection();
    YFetchSizeInput in{};
    in.singleRow = (s.options & YStmt::kSingleRow) != 0;
    in.blocksAllowed = (c->settings.flags & YConnect::kReadOnly) || (s.state & YStmt::kProcedureResult) ||
                       (s.kind == -35 && s.commitLevelAtPrepare < 2);
    in.blockKb = c->settings.blockFetchKb;
    in.rowLength = s.currentResult->RowLength();
    in.maxRows = s.maxRows;
    in.rowsFetched = s.rowCounter;
    return YFetchRowCount(in);
}

bool SendFetch(YStmt& s)
{
    // The reply read next would be another statement's, whose call waits for it.
    if (s.AnotherCallWaits()) {
        Post(s, stmtmsg::Sequence);
        return false;
    }
    YCmdFetch fetch(s.Env(), s.Conversation());
    fetch.SetTranslator(s.Connection()->Translator());
    fetch.cursorNumber = static_cast<uint16_t>(s.serverNumber);
    fetch.rowCount = RowsPerRequest(s);
    fetch.SetMode(YCmdObject::kDeferReply);
    fetch.Execute(s.Log());
    if (fetch.Status() & YCmdObject::kExchangeFailed) {
        s.state &= ~YStmt::kRowCurrent;
        return false;
    }
    if (s.options & YStmt::kAsync) {
        s.state |= YStmt::kAsyncPending;
        s.functionId = YStmt::kFnFetch;
    }
    return true;
}

// Further records of the reply wait behind the current one.
void TakeFurtherRecords(YStmt& s, YCmdResults& results)
{
    YList* more = results.DetachRecords();
    if (!more)
        return;
    while (more->Count() > 0)
        s.furtherResults.push_back(static_cast<YRecord*>(more->RemoveAt(more->LowerBound())));
    delete more;
}

SQLRETURN ReadFetchReply(YStmt& s)
{
    if (s.TakeCancel()) {
        // The cursor ended with the host job; its number may be another
        // statement's on the job that took the connection over.
        s.state &= ~(YStmt::kCursorOpen | YStmt::kRowCurrent | YStmt::kExecuted | YStmt::kEndOfData);
        return SQL_ERROR;
    }
    YCmdResults results(s.Env(), s.Conversation());
    results.SetTranslator(s.Connection()->Translator());
    results.resultRecord = s.currentResult;
    if (s.options & YStmt::kAsync)
        results.SetMode(YCmdObject::kDeferReply);
    results.Execute(s.Log());
    uint32_t status = results.Status();
    if (status & YCmdObject::kReplyDeferred)
        return SQL_STILL_EXECUTING;
    s.state &= ~YStmt::kAsyncPending;
    results.RefuseUnknownItems();
    status = results.Status();
    if (!(status & (YCmdObject::kRowsInRecord | YCmdObject::kEndOfData | YCmdObject::kStatusItem |
                    YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed)) &&
        !results.Records()) {
        // Neither rows nor a status: an answer to something else.
        results.FailProtocol(FormatCommText(16569, {}));
        status = results.Status();
    }
    if (status & YCmdObject::kEndOfData)
        s.state |= YStmt::kEndOfData;
    if (status & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed)) {
        if (status & YCmdObject::kExchangeFailed) {
            // A reply that broke off or cannot be trusted leaves none of its
            // rows for a later fetch to deliver as if it had come whole.
            if (s.currentResult)
                s.currentResult->StartRows(0);
            if (s.Env()->ErrorCount(&s) == 0)
                Post(s, 2026);
        }
        s.state &= ~YStmt::kRowCurrent;
        return SQL_ERROR;
    }
    TakeFurtherRecords(s, results);
    if (!(status & YCmdObject::kRowsInRecord))
        return SQL_NO_DATA;
    if (!NextBufferedRow(s))
        return BrokenBlock(s);
    SQLRETURN delivered = DeliverRow(s);
    return delivered == SQL_SUCCESS && (status & YCmdObject::kWarning) ? SQL_SUCCESS_WITH_INFO : delivered;
}

// The checks before any row moves; false with the result to return.
bool MayFetch(YStmt& s, SQLRETURN* result)
{
    *result = SQL_ERROR;
    if (s.OtherCallPending(YStmt::kFnFetch))
        return false;
    if (s.serverNumber < 0 || !s.currentResult || !(s.state & YStmt::kExecuted)) {
        Post(s, s.CursorEndedWithJob() ? stmtmsg::CursorEndedWithJob : stmtmsg::CursorState);
        return false;
    }
    if (s.flags2 & YStmt::kFetchRefused) {
        s.Env()->PostErrorAppending(2094, 936, s.Log());
        return false;
    }
    *result = SQL_NO_DATA;
    return !(s.maxRows > 0 && s.rowCounter >= s.maxRows);
}

} // namespace

SQLRETURN YStmt::Fetch()
{
    SQLRETURN early;
    if (catalogReaderActive)
        return NextCatalogRow(&early) ? DeliverRow(*this) : early;
    if (!Resuming(kFnFetch)) {
        if (!MayFetch(*this, &early))
            return early;
        if (NextBufferedRow(*this))
            return DeliverRow(*this);
        state &= ~kRowCurrent;
        if (currentResult->BlockError())
            return BrokenBlock(*this);
        // The end stays known until the cursor closes: every later fetch
        // answers at once, the host owes this cursor nothing more.
        if (!MayAskHost(*this))
            return SQL_NO_DATA;
        if (!SendFetch(*this))
            return SQL_ERROR;
    }
    return ReadFetchReply(*this);
}
