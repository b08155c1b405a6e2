// DulOdbcDataSource: host batch jobs submitted, removed and read through
// server procedures run as result sets, so that a submission still running
// stays pending in the result-set cache until the caller asks again. Every
// text parameter is one quoted literal; a "plain" parameter must be a whole
// number or one literal, or nothing is sent.
#include "DulOdbcDataSource.h"

#include "DulResultSet.h"
#include "DulResultSetTexts.h"
#include "DulStateKinds.h"

#include <DulString.h>

#include <initializer_list>

using DulResultSetTexts::HostString;

namespace {

// Builds the procedure calls as text, runs them as result sets and takes the job handle from the
// first value returned. The small helpers turn each parameter into a literal, NULL or a checked
// plain value, and Join puts them in the procedure's order. RunBatchProcedure uses the finished
// text as the key of a pending submission, so the same arguments must give the same text at each
// call. This constant starts with a comma because it follows an already joined list.
const char kBridgeExtra[] = ",'','','','','','',''";

// Null gives the bare word NULL, while an empty text that is not null gives two apostrophes.
CString NullOrQuoted(const DulString& text)
{
    CString quoted;
    if (text.IsNull())
        return HostString(12053, "NULL");
    DulOdbcDataSource::QuoteStoredProcedureParameter(text, quoted);
    return quoted;
}

// The trimmed copy only decides whether the text is blank; the text itself is quoted with its
// spaces. Three spaces give NULL, but " a " gives ' a '.
CString BlankOrQuoted(const CString& text)
{
    CString stripped = text;
    stripped.TrimLeft(' ');
    stripped.TrimRight(' ');
    CString quoted;
    if (stripped.IsEmpty())
        return HostString(12053, "NULL");
    DulOdbcDataSource::QuoteStoredProcedureParameter(text, quoted);
    return quoted;
}

CString Quoted(const CString& text)
{
    CString quoted;
    DulOdbcDataSource::QuoteStoredProcedureParameter(text, quoted);
    return quoted;
}

bool IsWholeNumber(const CString& text)
{
    // Skips one leading sign. A lone "-" then has no digits left and is refused, as is an empty
    // text; "+12" passes and "1.5" does not.
    int i = (text.GetLength() > 0 && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i >= text.GetLength())
        return false;
    for (; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// A whole number, or a text that is already one well-formed literal.
bool IsPlainParameter(const CString& text)
{
    if (IsWholeNumber(text))
        return true;
    // Quotes a copy and compares: a text that quoting leaves unchanged is already a complete
    // literal.
    CString literal = text;
    DulResultSet::QuoteStoredProcedureParameter(literal);
    return literal == text;
}

// Adds no quotes of its own, so 'a', NULL and 5 become 'a',NULL,5. The parameters must arrive
// ready for the statement.
CString Join(std::initializer_list<CString> parameters)
{
    CString text;
    bool first = true;
    for (const CString& parameter : parameters) {
        if (!first)
            text += ",";
        text += parameter;
        first = false;
    }
    return text;
}

} // namespace

void DulOdbcDataSource::QuoteStoredProcedureParameter(const CString& text, CString& quoted)
{
    DulString literal(text);
    // For example, it's becomes 'it''s', so an apostrophe in the text cannot end the literal
    // early.
    literal.AddQuotes('\'');
    quoted = literal;
}

DataEngineReturnStatus DulOdbcDataSource::RefusePlainParameters(std::initializer_list<CString> parameters)
{
    for (const CString& parameter : parameters) {
        if (IsPlainParameter(parameter))
            continue;
        // Starts from a fresh error so that no detail of an earlier one stays beside the new
        // message.
        m_error = DulDataEngineError();
        m_error.SetCurrentStatus(DulError::ErrorStatus);
        m_error.SetMessage("A batch job parameter must be a whole number or one quoted literal: " + parameter);
        return Error;
    }
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::CreateSpBatchFileStatement(
    CString& sql, const CString& p3, const CString& p4, const CString& p5, const CString& p6, const CString& p7,
    const CString& p8, const CString& p9, const CString& p10, const CString& p11, const DulString& p12,
    const CString& p13, const CString& p14, const DulString& p15, const DulString& p16)
{
    // These two go into the text unquoted below, so they are checked before sql is touched.
    const DataEngineReturnStatus plain = RefusePlainParameters({p11, p14});
    if (!DulSucceeded(plain))
        return plain;
    // The procedure's order, not the numbering: p6 follows p3, p13 comes before p10, and p4 and p5
    // stand near the end. Moving one silently gives the server a wrong value.
    CString parameters = Join({Quoted(p3), Quoted(p6), BlankOrQuoted(p7), Quoted(p8), Quoted(p9), Quoted(p13),
                               Quoted(p10), p14, p11, NullOrQuoted(p12), Quoted(p4), Quoted(p5), NullOrQuoted(p15),
                               NullOrQuoted(p16)});
    const CString name = HostString(12041, "sp_batch_file ");
    if (IsKestrovaOjdbcDataSource())
        sql = DulResultSet::SqlSpFormat(name, parameters + kBridgeExtra);
    else
        sql = name + parameters;
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::CreateSpBatchSpaceStatement(
    CString& sql, const CString& p3, const CString& p4, const CString& p5, const CString& p6, const CString& p7,
    const CString& p8, const CString& p9, const CString& p10, const DulString& p11)
{
    const DataEngineReturnStatus plain = RefusePlainParameters({p7, p9, p10});
    if (!DulSucceeded(plain))
        return plain;
    sql = HostString(12042, "sp_batch_space ") + Join({Quoted(p3), Quoted(p6), p7, Quoted(p8), p9, p10,
                                                       NullOrQuoted(p11), Quoted(p4), Quoted(p5)});
    return Success;
}

// A result set that runs a procedure: a pending one stays cached under its
// text until asked again; a finished one hands over its job handle and goes.
DataEngineReturnStatus DulOdbcDataSource::RunBatchProcedure(const CString& sql, const CString& userId,
                                                            int asynchronous, long initialRows, CString* jobHandle)
{
    int index = -1;
    // The empty transaction id must match the one used for the new result set below, or a pending
    // submission would not be found.
    DulResultSet* cached = DulResultSetExists(sql, userId, CString(), asynchronous, index);
    if (cached) {
        if (!IsPendingState(cached->ResultSetState()))
            return cached->ResultSetState();
        // Each repeated call asks the pending submission once more instead of starting a new one.
        const DataEngineReturnStatus status = cached->ExecuteStatement();
        m_error = cached->ResultSetError();
        if (!DulSucceeded(status))
            return cached->ResultSetState();
        // The handle must be read before the entry is removed; cached is not used after that.
        TakeJobHandle(*cached, jobHandle);
        RemoveDulResultSet(index);
        return status;
    }
    auto* made = new DulResultSet(this, sql, userId, CString(), asynchronous, initialRows, 50, 0, nullptr, nullptr);
    const DataEngineReturnStatus state = made->ResultSetState();
    // The cache now holds the result set for the next call, so this path must not delete it.
    if (state == StillExecuting || state == NeedsConnection) {
        AddDulResultSet(made);
        return state;
    }
    if (DulSucceeded(state) || IsFailedState(state))
        m_error = made->ResultSetError();
    if (DulSucceeded(state))
        TakeJobHandle(*made, jobHandle);
    delete made;
    return state;
}

void DulOdbcDataSource::TakeJobHandle(const DulResultSet& submission, CString* jobHandle)
{
    if (!jobHandle || submission.NumberOfColumns() < 1 || submission.RowExists(0, 0) != RowExists)
        return;
    CString handle;
    int isNull = 0;
    // Here 0 from GetValueAt means that the value was read. A null value leaves the caller's
    // handle as it was.
    if (submission.GetValueAt(0, 0, handle, isNull, nullptr, -1) == 0 && !isNull)
        *jobHandle = handle;
}

DataEngineReturnStatus DulOdbcDataSource::SubmitBatchJobToFile(
    CString& jobHandle, const CString& userId, const CString& p3, const CString& p4, const CString& p5,
    const CString& p6, const CString& p7, const CString& p8, const CString& p9, const CString& p10,
    const CString& p11, const DulString& p12, const CString& p13, const CString& p14, const DulString& p15,
    const DulString& p16, int asynchronous)
{
    CString sql;
    const DataEngineReturnStatus built =
        CreateSpBatchFileStatement(sql, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15, p16);
    // If building fails, nothing is sent and the refusal is returned, with its message in m_error.
    return DulSucceeded(built) ? RunBatchProcedure(sql, userId, asynchronous, -1, &jobHandle) : built;
}

DataEngineReturnStatus DulOdbcDataSource::SubmitBatchJobToSpace(CString& jobHandle, const CString& userId,
                                                                const CString& p3, const CString& p4,
                                                                const CString& p5, const CString& p6,
                                                                const CString& p7, const CString& p8,
                                                                const CString& p9, const CString& p10,
                                                                const DulString& p11, int asynchronous)
{
    CString sql;
    const DataEngineReturnStatus built = CreateSpBatchSpaceStatement(sql, p3, p4, p5, p6, p7, p8, p9, p10, p11);
    return DulSucceeded(built) ? RunBatchProcedure(sql, userId, asynchronous, -1, &jobHandle) : built;
}

DataEngineReturnStatus DulOdbcDataSource::RemoveBatchJob(const CString& jobHandle, const CString& userId,
                                                         int asynchronous)
{
    // The trailing space separates the name from the handle when the two are simply joined.
    const CString name = HostString(12043, "sp_batch_remove ");
    const CString sql = IsKestrovaOjdbcDataSource() ? DulResultSet::SqlSpFormat(name, Quoted(jobHandle))
                                                    : name + Quoted(jobHandle);
    return RunBatchProcedure(sql, userId, asynchronous, 0, nullptr);
}
