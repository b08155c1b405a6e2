// A statement whose host job ended under it: SQLCancel ended the busy job and
// moved the connection's statements to a new one. What the old job held (the
// open cursor, the prepared server statement, the cache entry) is gone with
// it; no number of the old job may reach the new one.
#include "ystmt.h"

#include "ast.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yfield.h"
#include "ystmt_messages.h"

#include <memory>

namespace {

// Fields convert text through their connection's code-page translator.
void Retranslate(YRecord* record, YXlate* xlate)
{
    if (!record)
        return;
    for (int16_t i = 1; i <= record->FieldCount(); ++i)
        if (YField* field = record->Field(i))
            field->SetXlate(xlate);
}

} // namespace

void YStmt::ForgetEndedJob(bool workLost)
{
    if (state & kAsyncPending) {
        // The reply it waits for was the ended job's to give.
        state |= kCancelRequested;
        cancelRolledBack_ = workLost;
    }
    // A procedure's rows that came whole with its reply stay readable.
    bool hostCursor = (state & kCursorOpen) &&
                      (catalogReaderActive || !(state & kProcedureResult) || (flags2 & kExtendedCall));
    // These read through the old connection's internal statement and translator.
    DetachCatalogReader();
    parser_.setStatementHook(nullptr);
    rewriting_.reset();
    reply_.reset();
    RetranslateFields();
    if (hostCursor) {
        cursorEndedWithJob_ = true;
        for (YRecord* record : furtherResults)
            delete record;
        furtherResults.clear();
        if (currentResult)
            currentResult->StartRows(0);
        state &= ~(kRowCurrent | kCursorOpen | kProcedureResult | kEndOfData | kExecuted | kExecutedDirectly);
        flags2 &= ~(kFetchRefused | kExtendedCall);
    }
    closeOwed_ = false;
    preparedOnEndedJob_ = (state & kPrepared) && serverNumber != 0 && serverNumber < 200;
    serverNumber = 0;
    options &= ~kInStatementCache;
    state &= ~kDescriptorOnServer;
}

void YStmt::RetranslateFields()
{
    YXlate* xlate = connection_->Translator();
    for (YRecord* record : {&boundColumns, &parameterRecord, currentResult, describedParameters,
                            &parameters.applicationFields, &parameters.rows})
        Retranslate(record, xlate);
    for (YRecord* record : furtherResults)
        Retranslate(record, xlate);
    parameters.area.SetXlate(xlate);
}

SQLRETURN YStmt::ParseKeptText()
{
    if (sourceText_.Length() == 0) {
        env_->PostError(stmtmsg::PreparedOnEndedJob, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    ConfigureParser();
    parser_.setBuffer(sourceText_.Text(), sourceText_.Length());
    return ParseOutcome(true);
}

// The text is parsed and classified again, as the new job's numbers and
// cursors may differ (a positioned statement names its cursor anew).
SQLRETURN YStmt::PrepareOnNewJob(bool resuming)
{
    bool cacheable = MayBeCached(kind);
    SQLRETURN result;
    if (resuming) {
        result = PrepareCore(nullptr, kind);
    } else {
        if (ParseKeptText() != SQL_SUCCESS)
            return SQL_ERROR;
        Ast* tree = nullptr;
        int16_t statementKind = 0;
        result = ClassifyStatement(&tree, &cacheable, &statementKind);
        std::unique_ptr<Ast> owned(tree);
        if (result == SQL_ERROR)
            return result;
        if (cacheable && FindInCache(true))
            return SQL_SUCCESS;
        result = PrepareCore(tree, statementKind);
    }
    asyncStep_ = result == SQL_STILL_EXECUTING ? kStepPrepare : kStepNone;
    if (result == SQL_STILL_EXECUTING) {
        // The polling SQLExecute is admitted as on a prepared statement.
        state |= kPrepared;
        return result;
    }
    RegisterInCache(cacheable);
    return result;
}

// A run that would name the ended job's statement (the last value of a
// need-data sequence begun before the cancel): the sequence ends with a
// clear error, and the next SQLExecute prepares the statement again.
bool YStmt::RefuseRunOnEndedJob()
{
    if (!preparedOnEndedJob_)
        return false;
    CloseCursor();
    env_->PostError(stmtmsg::PreparedOnEndedJob, 1, false, 0, Log(), 0);
    return true;
}
