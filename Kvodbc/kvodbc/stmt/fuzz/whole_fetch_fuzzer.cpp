// Arbitrary bytes as the host's answers to a cursor's fetch requests: every
// SQLFetch, bound-column conversion, SQLGetData piece and SQLDescribeCol
// must hold whatever arrives.
#include "memory_statement.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    kvfetch::MemoryStatement memory(data + 2, size - 2);
    YStmt& stmt = memory.stmt();
    // The first bytes pick the single-row option and a row limit.
    if (data[0] & 1)
        stmt.options |= YStmt::kSingleRow;
    stmt.maxRows = data[1] & 0x0F;

    char name[6];
    SQLINTEGER id = 0;
    uint8_t price[16];
    SQLLEN lengths[3] = {};
    stmt.BindCol(1, SQL_C_LONG, &id, 0, &lengths[0]);
    stmt.BindCol(2, SQL_C_CHAR, name, sizeof name, &lengths[1]);
    stmt.BindCol(3, (data[0] & 2) ? SQL_C_BINARY : SQL_C_TIMESTAMP, price, sizeof price, &lengths[2]);
    // Fetches go on past a failure or two: once a reply has broken the
    // link, no row of it, nor any other, may come as a good one.
    const YComm* link = stmt.Connection()->Conversation();
    bool broken = false;
    int failures = 0;
    for (int row = 0; row < 256; ++row) {
        SQLRETURN rc = stmt.Fetch();
        if (broken && SQL_SUCCEEDED(rc))
            __builtin_trap();
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            broken = broken || link->IsBroken();
            memory.env().ClearErrors(&stmt);
            if (rc != SQL_ERROR || ++failures > 2)
                break;
            continue;
        }
        char piece[3];
        SQLLEN length = 0;
        for (int i = 0; i < 8 && SQL_SUCCEEDED(stmt.GetData(4, SQL_C_CHAR, piece, sizeof piece, &length)); ++i) {
        }
        double rate = 0;
        stmt.GetData(5, SQL_C_DOUBLE, &rate, 0, &length);
        SQLSMALLINT type = 0, scale = 0, nullable = 0, nameLength = 0;
        SQLULEN precision = 0;
        stmt.DescribeCol(uint16_t(1 + row % 5), name, sizeof name, &nameLength, &type, &precision, &scale,
                         &nullable);
        memory.env().ClearErrors(&stmt);
    }
    memory.env().ClearErrors(&stmt);
    return 0;
}
