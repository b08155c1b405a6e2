// DulSqlError: clearing, setting from ids, parser results and data-engine
// statuses.
#include "DulSqlError.h"

#include "DulDataEngineError.h"
#include "DulDataSource.h"
#include "DulSqlParser.h"

DulSqlError::DulSqlError() : DulError(NoError, kMessageUnknown, kErrorCodeUnknown, kErrorSourceUnknown)
{
}

DulSqlError::DulSqlError(const DulSqlError& other)
    : DulError(other), m_sqlText(other.m_sqlText), m_detail(other.m_detail)
{
}

DulSqlError::~DulSqlError() = default;

// Assignment through a DulError reference goes by the right side's real type: another DulSqlError
// also hands over its SQL text and detail code, while a plain DulError replaces the base part and
// leaves those two as they were.
DulError& DulSqlError::operator=(const DulError& other)
{
    if (const auto* sqlError = dynamic_cast<const DulSqlError*>(&other))
        return operator=(*sqlError);
    return DulError::operator=(other);
}

DulSqlError& DulSqlError::operator=(const DulSqlError& other)
{
    if (this == &other)
        return *this;
    DulError::operator=(other);
    m_sqlText = other.m_sqlText;
    m_detail = other.m_detail;
    return *this;
}

// Sets the ids to kNoError, where a new record starts with the unknown ids; HasError is 0 for both
// because it looks at the status alone.
void DulSqlError::ClearError()
{
    m_status = NoError;
    m_detail = NoSqlError;
    m_messageId = kNoError;
    m_errorSourceId = kNoError;
    m_errorCodeId = kNoError;
    m_messageText.Empty();
    m_errorCodeText.Empty();
    m_sqlText.Empty();
}

// Leaves m_sqlText alone, so the text of an earlier error stays until SetSqlText or ClearError is
// called.
void DulSqlError::SetIds(unsigned message, unsigned source, unsigned code, SqlDetailCode detail)
{
    m_status = ErrorStatus;
    m_detail = detail;
    m_errorSourceId = source;
    SetMessage(message);
    SetErrorCode(code);
}

void DulSqlError::SetError(const char* text1, const char* text2, unsigned message, unsigned source,
                           unsigned code, SqlDetailCode detail)
{
    SetIds(message, source, code, detail);
    // Must follow SetIds, whose own SetMessage call has no texts to fill in; a null text counts as
    // empty.
    SetMessage(text1 ? text1 : "", text2 ? text2 : "", message);
}

void DulSqlError::SetError(const char* text1, unsigned message, unsigned source, unsigned code,
                           SqlDetailCode detail)
{
    SetIds(message, source, code, detail);
    SetMessage(text1 ? text1 : "", message);
}

void DulSqlError::SetError(unsigned message, unsigned source, unsigned code, SqlDetailCode detail)
{
    SetIds(message, source, code, detail);
}

void DulSqlError::SetError(int result, const DulSqlParser* parser, unsigned source)
{
    if (result == 0) {
        ClearError();
        return;
    }
    // The internal error is recorded first and stands for results above 2, for negative ones and
    // for 2 without a parser; results 1 and 2 then replace just the message.
    SetIds(kParserInternalError, source, kNoCodeAvailable, SqlModelError);
    if (result == 1) {
        SetMessage(kParserMemoryError);
    } else if (result == 2 && parser) {
        char buffer[1024] = {};
        parser->ErrorMessage(buffer);
        SetMessage(buffer);
    }
}

int DulSqlError::SetDataEngineError(DataEngineReturnStatus status, const CString& text, DulDataSource& source)
{
    if (DulSucceeded(status)) {
        ClearError();
        return 0;
    }
    SetError(kDataSourceManagerError, kSqlObjectSource, kNoCodeAvailable, SqlModelError);
    SetSqlText(text);
    CString message;
    // The data source's own words take the place of the general message set above, and the detail
    // code below likewise replaces SqlModelError.
    source.DataSourceError().Message(message);
    SetMessage(message);
    SetDetailCode(status == ConnectCancelled ? ConnectCancelledByUser : DataEngineFailure);
    return 1;
}
