/*
 * Queues diagnostic records for ODBC handles, counts them and hands them back one at a time.
 * MakeCurrent names the handle a thread works on and drops its old records; the posting methods
 * then stamp each new YMsg with that handle and pass it to Queue. Queue, ClearErrors and TakeFor
 * change the list under queueLock_ and refresh queued_ before unlocking, so a zero count lets
 * callers return without the lock. Server codes and the timeout bypass the queue and go through
 * the current statement instead.
 */
#include "yenv.h"

#include "languagelibrary.h"
#include "livehandles.h"
#include "ystmt.h"

#include <cstring>

Y_DEFINE_CLASS(YEnv, "YObject", 8)

namespace {
// Each thread's ODBC call names its own handle; the driver never runs one
// call on two threads.
thread_local const void* t_currentHandle = nullptr;
} // namespace

YEnv::YEnv() : typeMap_(YDataTypeMap::kOdbc)
{
    // Variables are loaded before RegisterEnv, so a lookup cannot find an environment whose
    // variables are still being filled.
    LoadVariables();
    RegisterEnv(this);
}

YEnv::~YEnv()
{
    UnregisterEnv(this);
    std::lock_guard<std::mutex> guard(queueLock_);
    queue_.Clear(true);
}

bool YEnv::isEqual(const YObject& other) const
{
    return other.isA().Number() == isA().Number();
}

// The count starts at 1 for the creator. fetch_sub returns the value before the subtraction, so
// just one caller sees 1 and deletes; no caller may touch the object after its own Release.
void YEnv::Release()
{
    if (refs_.fetch_sub(1) == 1)
        delete this;
}

// The slot belongs to the thread, not to this object: environments used from the same thread share
// it.
void YEnv::SetCurrentHandle(const void* handle)
{
    t_currentHandle = handle;
}

const void* YEnv::CurrentHandle()
{
    return t_currentHandle;
}

// A null handle here would empty the whole queue, because ClearErrors reads null as every handle.
void YEnv::MakeCurrent(const void* handle)
{
    SetCurrentHandle(handle);
    ClearErrors(handle);
}

bool YEnv::Queue(YMsg* record, bool force, YLog* log)
{
    // Set before queueLock_ is taken, because this call takes varLock_ and the order is varLock_
    // first. The record is also still ours here; once posted and unlocked, another thread may take
    // and delete it.
    SetVariableByIdText(120, std::to_string(record->ClassWord()).c_str(), true);
    std::lock_guard<std::mutex> guard(queueLock_);
    const bool queued = queue_.Post(record, force, log ? log : log_);
    queued_.store(queue_.Count(), std::memory_order_relaxed);
    // Queue owns the record from the moment it is called, so a refused one is freed here and
    // callers must not touch it after either result.
    if (!queued)
        delete record;
    return queued;
}

bool YEnv::PostError(int32_t messageId, uint8_t origin, bool forceLog, int32_t nativeError, YLog* log,
                     int16_t value)
{
    auto* record = new (std::nothrow) YMsg(messageId, CurrentHandle(), origin, nativeError);
    if (!record)
        return false;
    record->SetValue(value);
    return Queue(record, forceLog, log);
}

bool YEnv::PostErrorWithText(int32_t messageId, const char* text, YLog* log)
{
    auto* record = new (std::nothrow) YMsg(messageId, CurrentHandle(), 0, 0);
    if (!record)
        return false;
    if (text)
        record->SetText(text);
    return Queue(record, false, log);
}

bool YEnv::PostErrorAppending(int32_t messageId, int32_t appendTextId, YLog* log)
{
    auto* record = new (std::nothrow) YMsg(messageId, CurrentHandle(), 1, 0);
    if (!record)
        return false;
    YString text(record->MessageText());
    char extra[256];
    LoadDriverString(appendTextId, extra, sizeof extra);
    text.Append(extra);
    record->SetText(text.Text());
    return Queue(record, false, log);
}

bool YEnv::PostErrorText(const char* sqlState, uint8_t severity, uint8_t category, uint8_t level, const char* text,
                         uint8_t origin, bool forceLog, int32_t nativeError, YLog* log, int16_t value)
{
    auto* record = new (std::nothrow) YMsg();
    if (!record)
        return false;
    record->Set(sqlState ? sqlState : "00000", severity, category, level, text, CurrentHandle(), origin, nativeError);
    record->SetValue(value);
    return Queue(record, forceLog, log);
}

void YEnv::QueueServerCode(int32_t code)
{
    if (YStmt* statement = LiveStmt(CurrentHandle()))
        statement->QueueServerCode(code);
}

// -1 means there is no current statement, while 0 is a statement's default. Widening the unsigned
// 32-bit timeout to 64 bits keeps large values from turning into -1.
int64_t YEnv::StatementTimeout()
{
    YStmt* statement = LiveStmt(CurrentHandle());
    return statement ? int64_t(statement->queryTimeout) : -1;
}

void YEnv::ClearErrors(const void* handle)
{
    if (queued_.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::mutex> guard(queueLock_);
    if (!handle) {
        queue_.Clear(true);
    } else {
        // TakeFor unlinks one record per call and passes its ownership on, so each is deleted here
        // until none is left for the handle.
        for (YObject* record = queue_.TakeFor(handle); !YIsNull(record); record = queue_.TakeFor(handle))
            delete record;
    }
    queued_.store(queue_.Count(), std::memory_order_relaxed);
}

int16_t YEnv::ErrorCount(const void* handle)
{
    if (queued_.load(std::memory_order_relaxed) == 0)
        return 0;
    std::lock_guard<std::mutex> guard(queueLock_);
    if (handle == reinterpret_cast<const void*>(-1))
        return static_cast<int16_t>(queue_.Count());
    const void* wanted = handle ? handle : CurrentHandle();
    int16_t n = 0;
    for (int16_t i = queue_.LowerBound(); i < queue_.LowerBound() + queue_.Count(); ++i)
        if (static_cast<YMsg*>(queue_.At(i))->Handle() == wanted)
            ++n;
    return n;
}

YMsg* YEnv::TakeFor(const void* handle)
{
    // Null yields nothing here, whereas ErrorCount takes null as the current handle.
    if (!handle || queued_.load(std::memory_order_relaxed) == 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(queueLock_);
    YObject* record = queue_.TakeFor(handle);
    queued_.store(queue_.Count(), std::memory_order_relaxed);
    return YIsNull(record) ? nullptr : static_cast<YMsg*>(record);
}

void YEnv::ReplaceHandle(const void* oldHandle, const void* newHandle)
{
    std::lock_guard<std::mutex> guard(queueLock_);
    queue_.ReplaceHandle(oldHandle, newHandle);
}

void YEnv::SetTransactionName(const char* name)
{
    // The first name wins: later names are ignored until MatchTransactionName ends the
    // transaction.
    if (transactionActive_)
        return;
    transactionName_.Assign(name ? name : "");
    transactionActive_ = true;
}

// With any set, the name is not compared. Otherwise the match is case-sensitive and a null name
// fits only an empty stored one. A match ends the transaction; with "T1" stored, "T2" returns
// false and leaves it active.
bool YEnv::MatchTransactionName(const char* name, bool any)
{
    if (!transactionActive_)
        return false;
    if (!any) {
        if (name ? std::strcmp(name, transactionName_.Text()) != 0 : transactionName_.Length() != 0)
            return false;
    }
    transactionActive_ = false;
    return true;
}
