// YStmt: the statement object behind an HSTMT. This stage holds what the
// connection and the entry points rely on (state, defaults, server number,
// cursor name, free and options); running statements is added by the
// statement stage, whose cores answer "driver not capable" until then.
#pragma once

#include "ystring.h"

#include <sql.h>
#include <vector>

class YConnect;
class YEnv;

class YStmt : public YObject {
public:
    enum Flag : uint32_t {
        kHasCursorName = 0x0040,
        kBusy = 0x0800,
        kNotActive = 0x4000,
        kBeforeTakeOver = 0x8000,
    };
    enum DefaultBit : uint32_t { kAsync = 0x01 };

    YStmt(YEnv* environment, YConnect* connection);
    ~YStmt() override;
    YStmt(const YStmt&) = delete;
    YStmt& operator=(const YStmt&) = delete;
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override { return this == &other; }

    // SQL_CLOSE 0, SQL_DROP 1, SQL_UNBIND 2, SQL_RESET_PARAMS 3.
    SQLRETURN FreeStmt(uint16_t option, int flag);
    SQLRETURN SetStmtOption(uint16_t option, SQLULEN value);
    SQLRETURN GetStmtOption(uint16_t option, SQLPOINTER value);
    // The answer of a statement function this stage does not run yet.
    SQLRETURN NotCapable();

    void ClearServerCodes() { serverCodes_.clear(); }
    void QueueServerCode(int32_t code) { serverCodes_.push_back(code); }
    const std::vector<int32_t>& ServerCodes() const { return serverCodes_; }

    YEnv* Env() const { return env_; }
    YConnect* Connection() const { return connection_; }

    uint32_t flags = 0;
    uint32_t rowsFetched = 0;
    int16_t kind = 0;
    YString text;
    int16_t serverNumber = 0;
    YString cursorName;
    uint32_t defaultBits = 0;
    uint32_t maxLength = 0;
    uint32_t maxRows = 0;
    uint32_t queryTimeout = 0;
    YString defaultCollection;

private:
    YEnv* env_;
    YConnect* connection_;
    std::vector<int32_t> serverCodes_;
};
