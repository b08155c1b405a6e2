/*
 * Wraps SQLite's allocator so that what a thread allocates, frees or resizes moves that thread's
 * tally by the size of the block granted, and a request that would take the tally past its limit
 * gets null instead. A HeapAllowance puts its own tally in place for the thread and restores the
 * outer one when it ends, so nested allowances must end in reverse order. A thread without one is
 * not limited.
 */
#include "job_heap.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

sqlite3_mem_methods base{};
thread_local HeapAllowance::Count* current = nullptr;

// Whether the thread's allowance, if any, has room for `more` bytes.
bool room(int64_t more)
{
    HeapAllowance::Count* count = current;
    // With 1000 allowed and 900 grown, 100 more bytes pass and 101 are refused; a shrinking block
    // passes whatever the tally.
    if (count == nullptr || more <= 0 || count->grown + more <= count->allowed)
        return true;
    count->exceeded = true;
    return false;
}

void counted(int64_t change)
{
    if (current != nullptr)
        current->grown += change;
}

void* heapMalloc(int n)
{
    if (!room(n))
        return nullptr;
    void* p = base.xMalloc(n);
    if (p != nullptr)
        counted(base.xSize(p));
    return p;
}

void heapFree(void* p)
{
    // The size must be read before the block is gone. Freeing a block older than the allowance can
    // take the tally below zero.
    counted(-static_cast<int64_t>(base.xSize(p)));
    base.xFree(p);
}

void* heapRealloc(void* p, int n)
{
    const int64_t before = base.xSize(p);
    if (!room(n - before))
        return nullptr;
    void* q = base.xRealloc(p, n);
    if (q != nullptr)
        counted(base.xSize(q) - before);
    return q;
}

int heapSize(void* p) { return base.xSize(p); }
int heapRoundup(int n) { return base.xRoundup(n); }
int heapInit(void* data) { return base.xInit(data); }
void heapShutdown(void* data) { base.xShutdown(data); }

} // namespace

bool installJobHeap()
{
    if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &base) != SQLITE_OK || base.xMalloc == nullptr)
        return false;
    sqlite3_mem_methods counting = base;
    counting.xMalloc = heapMalloc;
    counting.xFree = heapFree;
    counting.xRealloc = heapRealloc;
    counting.xSize = heapSize;
    counting.xRoundup = heapRoundup;
    counting.xInit = heapInit;
    counting.xShutdown = heapShutdown;
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &counting) == SQLITE_OK;
}

HeapAllowance::HeapAllowance(size_t bytes) : count_{static_cast<int64_t>(bytes)}, outer_(current) { current = &count_; }

HeapAllowance::~HeapAllowance() { current = outer_; }

} // namespace kvhost
