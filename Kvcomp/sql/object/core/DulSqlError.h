// DulSqlError: the error record of the SQL object model. It adds to the data
// engine's DulError the SQL text that failed, a detail code, and the records
// made from a parser result or a data-engine status.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulError.h"

class DulDataSource;
class DulSqlParser;

class KVSQL_EXPORT DulSqlError : public DulError {
public:
    enum SqlDetailCode : std::int32_t {
        NoSqlError = 1,
        SqlModelError = 2,
        ConnectCancelledByUser = 3,
        DataEngineFailure = 4,
        VariablesNotAllowed = 6
    };
    // Ids of the host's string table used here.
    static const unsigned kNoError = 22000;
    static const unsigned kNoCodeAvailable = 22002;
    static const unsigned kSqlParserSource = 22016;
    static const unsigned kParserMemoryError = 22018;
    static const unsigned kParserInternalError = 22019;
    static const unsigned kSqlObjectSource = 22032;
    static const unsigned kDataSourceManagerError = 22084;

    DulSqlError();
    DulSqlError(const DulSqlError& other);
    ~DulSqlError() override;
    DulError& operator=(const DulError& other) override;
    virtual DulSqlError& operator=(const DulSqlError& other);

    virtual void ClearError();
    virtual int HasError() const { return m_status != NoError; }
    // Status 4 with the ids given; the message text is string `message` with
    // %1 (and %2) replaced, or empty for the form without texts.
    virtual void SetError(const char* text1, const char* text2, unsigned message, unsigned source,
                          unsigned code, SqlDetailCode detail);
    virtual void SetError(const char* text1, unsigned message, unsigned source, unsigned code,
                          SqlDetailCode detail);
    virtual void SetError(unsigned message, unsigned source, unsigned code, SqlDetailCode detail);
    // Records a parser result: 0 clears the record, 1 memory, 2 the parser's
    // own message, anything else an internal error.
    void SetError(int result, const DulSqlParser* parser, unsigned source);
    // 0 and a cleared record for 4 and 7; else 1 with the data source's
    // message, detail 3 for a cancelled connect and 4 for other failures.
    virtual int SetDataEngineError(DataEngineReturnStatus status, const CString& text, DulDataSource& source);

    virtual void SetSqlText(const CString& text) { m_sqlText = text; }
    virtual const CString& GetSqlText() const { return m_sqlText; }
    virtual void SetDetailCode(SqlDetailCode detail) { m_detail = detail; }
    virtual SqlDetailCode DetailCode() const { return m_detail; }

private:
    void SetIds(unsigned message, unsigned source, unsigned code, SqlDetailCode detail);

    CString m_sqlText;
    SqlDetailCode m_detail = NoSqlError;
};
