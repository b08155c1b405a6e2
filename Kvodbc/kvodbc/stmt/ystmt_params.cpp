// The statement's parameters: SQLBindParameter, the conversion of bound
// values into the record the host requests carry, its descriptor area and
// value row, and data supplied at execution through SQLParamData and
// SQLPutData.
#include "ystmt.h"

#include "sqlnodes.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "ylog.h"

#include <sqlext.h>

#include <algorithm>
#include <string>

namespace {

// Values too long for one row of a request.
constexpr int32_t kRowTooLong = 2034;

// Whether a row of the record's values surely fits one request block, from
// the fields' sizes: indicator, length word and the longest value each.
bool RowFitsOneBlock(const YRecord& record)
{
    int64_t length = 2;
    for (int16_t i = 1; i <= record.FieldCount(); ++i)
        if (const YField* f = record.Field(i))
            length += 4 + std::max({f->Length(), f->Size(), 1});
    return length <= YRecord::kBlockSize;
}

SQLRETURN Fail(YStmt& statement, int32_t message)
{
    statement.Env()->PostError(message, 1, false, 0, statement.Log(), 0);
    return SQL_ERROR;
}

bool IsCall(int16_t kind) { return kind == sqlnode::StmtCall || kind == sqlnode::StmtCallReturn; }

// The ODBC name of a C type applications bind and the driver does not take.
std::string CTypeName(int16_t cType)
{
    struct Named {
        int16_t cType;
        const char* name;
    };
    static constexpr Named kNames[] = {{SQL_C_WCHAR, "SQL_C_WCHAR"},
                                       {SQL_C_NUMERIC, "SQL_C_NUMERIC"},
                                       {SQL_C_GUID, "SQL_C_GUID"},
                                       {SQL_C_TYPE_DATE, "SQL_C_TYPE_DATE"},
                                       {SQL_C_TYPE_TIME, "SQL_C_TYPE_TIME"},
                                       {SQL_C_TYPE_TIMESTAMP, "SQL_C_TYPE_TIMESTAMP"}};
    for (const Named& n : kNames)
        if (n.cType == cType)
            return std::string(n.name) + " (" + std::to_string(cType) + ")";
    return std::to_string(cType);
}

} // namespace

SQLRETURN YStmt::BindParameter(uint16_t number, int16_t parameterType, int16_t cType, int16_t sqlType,
                               SQLULEN precision, int16_t scale, SQLPOINTER value, SQLLEN* lengths)
{
    YXlate* xlate = connection_ ? connection_->Translator() : nullptr;
    int32_t message = parameters.Bind(number, parameterType, cType, sqlType, precision, scale, value, lengths, xlate);
    if (message == YParameterSet::kUnconvertedCType) {
        std::string text = "Restricted data type attribute violation: parameter " + std::to_string(number) +
                           " has C type " + CTypeName(cType) + ", which the driver does not convert";
        env_->PostErrorWithText(message, text.c_str(), Log());
        return SQL_ERROR;
    }
    return message ? Fail(*this, message) : SQL_SUCCESS;
}

SQLRETURN YStmt::ConvertParameters(uint8_t function, int16_t count)
{
    int16_t markers = count < 0 ? NumParams() : count;
    if (markers <= 0)
        return SQL_SUCCESS;
    for (uint16_t number = 1; number <= uint16_t(markers); ++number)
        if (!parameters.Definition(number))
            return Fail(*this, 2280);
    functionId = function;
    convertFunction_ = function;
    convertCount_ = uint16_t(markers);
    parameters.supplyingNumber = 0;
    parameters.lastPutNumber = 0;
    parameters.tokenGiven = false;
    return LoadParametersFrom(1);
}

// Reads values from parameter `first` on; stops at the next one supplied at
// execution, else fills the record the host requests carry.
SQLRETURN YStmt::LoadParametersFrom(uint16_t first)
{
    bool needData = false;
    if (int32_t message = parameters.LoadValues(first, convertCount_, &needData))
        return Fail(*this, message);
    if (needData) {
        state |= kDataAtExecPending;
        return SQL_NEED_DATA;
    }
    state &= ~kDataAtExecPending;
    return FinishParameters();
}

SQLRETURN YStmt::FinishParameters()
{
    if (!describedParameters) {
        YXlate* xlate = connection_ ? connection_->Translator() : nullptr;
        if (int32_t message = parameters.BuildHostRecord(parameterRecord, convertCount_, false, xlate))
            return Fail(*this, message);
    }
    YRecord& record = ParameterRecordInUse();
    if (int32_t message = parameters.ConvertInto(record, convertCount_, &Parser()))
        return Fail(*this, message);
    // Checked here, so that values too long for a request fail before anything is sent.
    if (!RowFitsOneBlock(record) && !BuildParameterRow(record))
        return Fail(*this, kRowTooLong);
    LogParameterValues(record, convertCount_);
    return SQL_SUCCESS;
}

// The values as one trace line; a CONNECT statement's values may hold a
// password and are never written.
void YStmt::LogParameterValues(const YRecord& record, uint16_t count)
{
    if (!connection_ || connection_->settings.logLevel <= 3 || !Log())
        return;
    std::string line = "(";
    for (uint16_t number = 1; number <= count; ++number) {
        const YField* field = record.Field(int16_t(number));
        YString value;
        if (kind == sqlnode::StmtConnect)
            value.Assign("*****");
        else if (field && field->IsNull())
            value.Assign("NULL");
        else if (field)
            field->ToString(value);
        line += (number > 1 ? ", " : "") + std::string(value.Text());
    }
    line += ")";
    YLogMessage(Log(), "00000", 0, 1, 1, line.c_str(), this, 1, true);
}

const YDescriptorArea* YStmt::ParameterArea()
{
    YRecord& record = ParameterRecordInUse();
    if (record.FieldCount() == 0)
        return nullptr;
    // A translation library may turn a name differently from one call to the next.
    bool fixedTranslation = connection_ && connection_->settings.translationLibrary.Length() == 0;
    parameters.area.SetXlate(connection_ ? connection_->Translator() : nullptr, fixedTranslation);
    return parameters.area.Fill(record) ? &parameters.area : nullptr;
}

// Only the execute request carries the row: an open writes the record's values itself.
YRecord* YStmt::ParameterRows()
{
    YRecord& record = ParameterRecordInUse();
    if (record.FieldCount() == 0 || !BuildParameterRow(record))
        return nullptr;
    return &parameters.rows;
}

bool YStmt::BuildParameterRow(const YRecord& record)
{
    parameters.rows.StartRows(0);
    return parameters.rows.AppendRow(record) != 0;
}

bool YStmt::AddMarkerArgument(YCmdStoredProc& request, int16_t marker)
{
    const YField* field = ParameterRecordInUse().Field(marker);
    if (!field || field->IsNull())
        return request.AddNullParameter("");
    YString value;
    field->ToString(value);
    return request.AddParameter("", value.Text());
}

// --- Data at execution ------------------------------------------------------------

SQLRETURN YStmt::ParamData(SQLPOINTER* token)
{
    if (Resuming(kFnParamData))
        return RunAfterDataAtExecution();
    if (!(state & kDataAtExecPending) || parameters.supplyingNumber == 0)
        return Fail(*this, 2108);
    SQLRETURN loaded = SQL_NEED_DATA;
    if (parameters.tokenGiven)
        loaded = LoadParametersFrom(uint16_t(parameters.supplyingNumber + 1));
    if (loaded == SQL_NEED_DATA) {
        parameters.tokenGiven = true;
        if (token)
            *token = parameters.Definition(parameters.supplyingNumber)->value;
        return SQL_NEED_DATA;
    }
    if (loaded == SQL_ERROR) {
        CloseCursor();
        return loaded;
    }
    // The run would read the reply another statement's call waits for: the
    // sequence ends, and the statement's execution starts it again.
    if (AnotherCallWaits()) {
        CloseCursor();
        return Fail(*this, 2108);
    }
    return RunAfterDataAtExecution();
}

// Every value is there: the statement runs as the call that asked for data
// would have run it (a CALL builds its request from the values now);
// polling goes on through SQLParamData.
SQLRETURN YStmt::RunAfterDataAtExecution()
{
    bool resuming = Resuming(kFnParamData);
    functionId = kFnParamData;
    SQLRETURN result = !IsCall(kind) ? RunOnServer() : resuming ? RunCall(nullptr, false) : ExecutePreparedCall(false);
    if (result == SQL_STILL_EXECUTING)
        return result;
    TakeOwnRowCount();
    if (result == SQL_ERROR && convertFunction_ == kFnExecDirect)
        FreeStmt(SQL_CLOSE, 0);
    if (result == SQL_SUCCESS && env_->ErrorCount(this) > 0)
        result = SQL_SUCCESS_WITH_INFO;
    return result;
}

SQLRETURN YStmt::PutData(SQLPOINTER data, SQLLEN length)
{
    if (!(state & kDataAtExecPending) || !parameters.tokenGiven)
        return Fail(*this, 2108);
    if (!data && length != 0 && length != SQL_NULL_DATA)
        return Fail(*this, 2106);
    if (length < 0 && length != SQL_NULL_DATA && length != SQL_NTS)
        return Fail(*this, 2114);
    int32_t message = parameters.PutPiece(data, length);
    return message ? Fail(*this, message) : SQL_SUCCESS;
}
