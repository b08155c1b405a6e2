// A statement whose cursor is open on a result of five mixed columns and
// whose connection reads the host's replies from a byte buffer: SQLFetch,
// SQLGetData and SQLDescribeCol run in-process over any reply stream.
#pragma once

#include "memory_router.h"
#include "ycmdobject.h"
#include "ynumeric.h"
#include "ytcpip.h"
#include "ytext.h"
#include "yconnect.h"
#include "yenv.h"
#include "yxlate.h"
#include "ystmt.h"

#include <sqlext.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kvfetch {

// Result columns: ID INTEGER, NAME VARCHAR(10), PRICE DECIMAL(7,2), all
// nullable, then CODE CHAR(4) and RATE DOUBLE, neither nullable.
inline YRecord* MixedResult()
{
    auto* record = new YRecord(5);
    record->SetField(new YLong(kTypeHostNumber, 10, 0, nullptr, true), 0);
    record->SetField(new YEbcdic(10, nullptr, true, true), 0);
    record->SetField(new YPacked(7, 2, kTypeHostDecimal, nullptr, true), 0);
    record->SetField(new YEbcdic(4, nullptr, false, false), 0);
    record->SetField(YCreateHostField(480, 8, 0, 0, 37, false, nullptr), 0);
    const char* names[] = {"ID", "NAME", "PRICE", "CODE", "RATE"};
    for (int16_t i = 1; i <= 5; ++i)
        record->SetFieldName(i, names[i - 1]);
    return record;
}

class MemoryStatement {
public:
    static YEnv* SharedEnv()
    {
        static YEnv* env = new YEnv;
        return env;
    }
    MemoryStatement(const uint8_t* replies, size_t size) : env_(SharedEnv()), connection_(new YConnect(env_))
    {
        router_ = new MemoryRouter(replies, size);
        auto* comm = new YTcpIp(router_, "memory", 0, 0);
        comm->Open(nullptr, nullptr);
        connection_->AdoptConversation(comm);
        connection_->SetTranslator(new YXlate);
        stmt_ = new YStmt(env_, connection_);
        env_->SetCurrentHandle(stmt_);
        stmt_->currentResult = MixedResult();
        stmt_->serverNumber = 1;
        stmt_->kind = -35;
        stmt_->state |= YStmt::kPrepared | YStmt::kExecuted | YStmt::kCursorOpen | YStmt::kResultDescribed;
        // The replies answer request 1: the statement's first fetch.
        YCmdObject::RestartRequestNumbers(1);
    }
    ~MemoryStatement()
    {
        delete stmt_;
        delete connection_;
        env_->ClearErrors(stmt_);
    }
    MemoryStatement(const MemoryStatement&) = delete;
    MemoryStatement& operator=(const MemoryStatement&) = delete;

    YStmt& stmt() { return *stmt_; }
    YEnv& env() { return *env_; }
    MemoryRouter& router() { return *router_; }

private:
    YEnv* env_;
    YConnect* connection_;
    MemoryRouter* router_;
    YStmt* stmt_;
};

} // namespace kvfetch
