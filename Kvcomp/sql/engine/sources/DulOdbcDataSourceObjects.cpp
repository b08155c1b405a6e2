// DulOdbcDataSource: host object lists and query-object information. Both
// are server procedure calls whose every text is one quoted literal (a null
// one NULL), kept in the result-set cache under the call's text.
#include "DulOdbcDataSource.h"

#include "DulBatchJobStatus.h"
#include "DulProcedureText.h"
#include "DulResultSetTexts.h"
#include "DulStateKinds.h"

#include <DulString.h>

using DulResultSetTexts::HostString;

namespace {

// A new object list in any state but these four is deleted by GetObjectList and not cached. This
// is a narrower test than the IsFailedState one used by ResultSet.
bool IsKept(DataEngineReturnStatus state)
{
    return state == StillExecuting || state == NeedsConnection || state == Success || state == SuccessWithInfo;
}

// Always quoted: an apostrophe in the text is doubled, even at its ends.
CString Literal(const CString& text)
{
    DulString quoted(text);
    quoted.AddQuotes('\'');
    return quoted;
}

// A null text becomes the bare word NULL, while an empty but non-null one still goes through
// Literal and is quoted.
CString LiteralOrNull(const DulString& text)
{
    return text.IsNull() ? HostString(12053, "NULL") : Literal(text);
}

} // namespace

void DulOdbcDataSource::CreateSpListObjectsStatement(CString& sql, const DulString& text1, const DulString& text2,
                                                     const DulString& text3, const DulString& text4,
                                                     const DulString& text5, const DulString& text6)
{
    // The first three arguments go in reverse order, text3, text2, text1, and the rest in their
    // own order. The finished text is also the cache key, so changing the order or the quoting
    // changes which cached lists are found.
    sql = FillProcedureText(HostString(12051, "sp_list_objects %s,%s,%s,%s,%s,%s"),
               {LiteralOrNull(text3), LiteralOrNull(text2), LiteralOrNull(text1), LiteralOrNull(text4),
                LiteralOrNull(text5), LiteralOrNull(text6)});
}

void DulOdbcDataSource::CreateSpGetQueryObjectInfo(CString& sql, const DulString& text1, const CString& text2,
                                                   const DulString& text3)
{
    // The second argument goes first. It is a plain CString with no null state, so it is always
    // quoted.
    sql = FillProcedureText(HostString(12052, "sp_query_object_info %s,%s,%s"),
               {Literal(text2), LiteralOrNull(text1), LiteralOrNull(text3)});
}

DataEngineReturnStatus DulOdbcDataSource::GetObjectList(const DulString& text1, const DulString& text2,
                                                        const DulString& text3, const DulString& text4,
                                                        const DulString& text5, const DulString& text6,
                                                        const CString& userId, const CString& transactionId,
                                                        DulHostObjects*& objects, int asynchronous, long initialRows,
                                                        unsigned short progressInterval, unsigned long maximumRows,
                                                        DulStatusDialog* statusDialog)
{
    CString sql;
    // The statement has to be built before the lookup, because the cache is searched by its text
    // together with the user, the transaction and the asynchronous flag.
    CreateSpListObjectsStatement(sql, text1, text2, text3, text4, text5, text6);
    int index = -1;
    DulResultSet* cached = DulResultSetExists(sql, userId, transactionId, asynchronous, index);
    // A cancelled list cannot be handed out again, so it is removed at the index the lookup filled
    // in, and the code below makes a new one.
    if (cached && cached->ResultSetState() == Cancelled) {
        RemoveDulResultSet(index);
        cached = nullptr;
    }
    if (cached) {
        // The cast relies on each entry under this procedure's text having been made below as a
        // DulHostObjects. The same text must not be run through ResultSet, which caches plain
        // DulResultSet objects.
        objects = static_cast<DulHostObjects*>(cached);
        // A pending list is moved on by one more call. Its state is read again at the return, so
        // the caller sees the outcome of that call.
        if (IsPendingState(cached->ResultSetState())) {
            cached->ExecuteStatement();
            m_error = cached->ResultSetError();
        }
        return cached->ResultSetState();
    }
    auto* made = new DulHostObjects(this, sql, userId, transactionId, asynchronous, initialRows, progressInterval,
                                    maximumRows, statusDialog);
    const DataEngineReturnStatus state = made->ResultSetState();
    // Taken before the possible delete below, and also when the list is kept, so m_error reflects
    // this request either way.
    m_error = made->ResultSetError();
    if (!IsKept(state)) {
        delete made;
        objects = nullptr;
        return state;
    }
    // From here the cache holds the list and the caller's pointer refers to the same object. A
    // list that is not kept has been deleted above and never enters the cache.
    AddDulResultSet(made);
    objects = made;
    return state;
}

// Caching, re-running and error handling are left to ResultSet, called without a forced run, a
// status dialog or a statement of the caller's.
DataEngineReturnStatus DulOdbcDataSource::GetQueryObjectInfo(const DulString& text1, const CString& text2,
                                                             const DulString& text3, const CString& userId,
                                                             const CString& transactionId, DulResultSet*& resultSet,
                                                             int asynchronous, long initialRows,
                                                             unsigned short progressInterval,
                                                             unsigned long maximumRows)
{
    CString sql;
    CreateSpGetQueryObjectInfo(sql, text1, text2, text3);
    return ResultSet(sql, userId, transactionId, resultSet, asynchronous, initialRows, progressInterval, maximumRows,
                     0, nullptr, nullptr);
}
