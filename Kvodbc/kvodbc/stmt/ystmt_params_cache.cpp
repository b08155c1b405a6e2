// The statement's side of the connection's statement cache. Until the cache
// holds statements, none is ever found or registered in it.
#include "ystmt.h"

bool YStmt::FindInCache(bool)
{
    return false;
}

void YStmt::RegisterInCache(bool) {}

void YStmt::FreeCacheEntry()
{
    options &= ~kInStatementCache;
}

void YStmt::FlushStatementCache()
{
    options &= ~kInStatementCache;
}
