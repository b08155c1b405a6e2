/*
 * Builds diagnostic records, filters them into the trace and keeps them queued until they are
 * taken by handle. LoadMessage or Set fills a record, packing severity, category, level and origin
 * into one 32-bit class word. Post writes the record to the log, if the filter lets it through,
 * and then queues it. TakeFor removes it again, and GetDiagnostic assembles the text for the
 * caller. Handles are only compared here, not dereferenced.
 */
#include "ymsg.h"

#include "languagelibrary.h"
#include "ylog.h"

#include <cstdio>
#include <cstring>

namespace {
// id is the string number of the message text; the next number holds its SQLSTATE, so ids advance
// in steps of two.
struct MessageClass {
    uint16_t id;
    uint8_t severity;
    uint8_t category;
    uint8_t level;
};

// Severity, category and trace level of the driver's own messages.
constexpr MessageClass kMessageTable[] = {
    {2002, 0, 0x01, 2}, {2008, 0, 0x01, 2},
    {2166, 0, 0x01, 5}, {2170, 0, 0x01, 5}, {2174, 0, 0x01, 5}, {2176, 0, 0x01, 5}, {2180, 0, 0x01, 5}, {2182, 0, 0x01, 5},
    {2006, 0, 0x04, 2},
    {2098, 0, 0x20, 3}, {2108, 0, 0x20, 3}, {2110, 0, 0x20, 3}, {2112, 0, 0x20, 3}, {2156, 0, 0x20, 3},
    {2000, 0, 0x20, 4}, {2004, 0, 0x20, 4}, {2094, 0, 0x20, 4}, {2100, 0, 0x20, 4}, {2102, 0, 0x20, 4},
    {2104, 0, 0x20, 4}, {2106, 0, 0x20, 4}, {2120, 0, 0x20, 4}, {2152, 0, 0x20, 4}, {2164, 0, 0x20, 4},
    {2168, 0, 0x20, 7}, {2172, 0, 0x20, 7}, {2178, 0, 0x20, 7}, {2184, 0, 0x20, 7}, {2186, 0, 0x20, 7},
    {2018, 10, 0x01, 3}, {2020, 10, 0x01, 3}, {2082, 10, 0x01, 3}, {2084, 10, 0x01, 3},
    {2086, 10, 0x01, 3}, {2088, 10, 0x01, 3}, {2090, 10, 0x01, 3}, {2092, 10, 0x01, 3},
    {2114, 10, 0x04, 2}, {2116, 10, 0x04, 2}, {2122, 10, 0x04, 2}, {2126, 10, 0x04, 2}, {2128, 10, 0x04, 2},
    {2130, 10, 0x04, 2}, {2132, 10, 0x04, 2}, {2134, 10, 0x04, 2}, {2136, 10, 0x04, 2}, {2138, 10, 0x04, 2},
    {2140, 10, 0x04, 2}, {2142, 10, 0x04, 2}, {2144, 10, 0x04, 2}, {2146, 10, 0x04, 2}, {2148, 10, 0x04, 2},
    {2154, 10, 0x04, 2},
    {2030, 10, 0x04, 3}, {2046, 10, 0x04, 3}, {2052, 10, 0x04, 3}, {2160, 10, 0x04, 3},
    {2118, 10, 0x20, 2}, {2124, 10, 0x20, 2}, {2150, 10, 0x20, 2},
    {2010, 10, 0x20, 3}, {2014, 10, 0x20, 3}, {2028, 10, 0x20, 3}, {2032, 10, 0x20, 3}, {2034, 10, 0x20, 3},
    {2036, 10, 0x20, 3}, {2038, 10, 0x20, 3}, {2042, 10, 0x20, 3}, {2190, 10, 0x20, 3},
    {2016, 20, 0x01, 1}, {2022, 20, 0x01, 1}, {2050, 20, 0x01, 1},
    {2062, 20, 0x01, 3},
    {2192, 20, 0x02, 2},
    {2048, 20, 0x04, 2}, {2054, 20, 0x04, 2}, {2056, 20, 0x04, 2}, {2060, 20, 0x04, 2}, {2158, 20, 0x04, 2},
    {2058, 20, 0x04, 3},
    {2064, 20, 0x20, 3}, {2066, 20, 0x20, 3}, {2068, 20, 0x20, 3}, {2070, 20, 0x20, 3}, {2072, 20, 0x20, 3},
    {2074, 20, 0x20, 3}, {2076, 20, 0x20, 3}, {2078, 20, 0x20, 3}, {2080, 20, 0x20, 3},
    {2024, 30, 0x01, 1}, {2026, 30, 0x01, 1},
    {2040, 30, 0x04, 1}, {2044, 30, 0x04, 1},
    {2096, 30, 0x08, 1},
};
// Adding or removing a row must change this count too.
static_assert(sizeof(kMessageTable) / sizeof(kMessageTable[0]) == 94);

const MessageClass* FindMessageClass(int32_t id)
{
    // Rows are grouped by severity, category and level, not sorted by id, so the search has to be
    // linear.
    for (const auto& entry : kMessageTable)
        if (entry.id == id)
            return &entry;
    return nullptr;
}
} // namespace

YMsg::YMsg() : YString(0, 16) {}

YMsg::YMsg(int32_t messageId, const void* handle, uint8_t origin, int32_t nativeError) : YString(0, 16)
{
    LoadMessage(messageId, handle, origin, nativeError);
}

Y_DEFINE_CLASS(YMsg, "YList", 219)

bool YMsg::isEqual(const YObject& other) const
{
    // Equality and order look at the message text alone; records with different handles or
    // SQLSTATEs can be equal.
    if (other.ClassNumber() != 219)
        return false;
    return std::strcmp(text_.Text(), static_cast<const YMsg&>(other).text_.Text()) == 0;
}

bool YMsg::isLess(const YObject& other) const
{
    if (other.ClassNumber() != 219)
        return false;
    return std::strcmp(text_.Text(), static_cast<const YMsg&>(other).text_.Text()) < 0;
}

uint32_t YMsg::MakeClassWord(uint8_t severity, uint8_t category, uint8_t level, uint8_t origin)
{
    // Severity 20, category 0x01, level 1 and origin 3 give 0x14010103.
    return uint32_t(severity) << 24 | uint32_t(category) << 16 | uint32_t(level) << 8 | origin;
}

bool YMsg::LoadMessage(int32_t messageId, const void* handle, uint8_t origin, int32_t nativeError)
{
    // Cleared first because neither the failure path nor an id outside the table sets it. A zero
    // word has category 0 and level 0, so such a record passes the trace filter under any mask and
    // log level.
    classWord_ = 0;
    handle_ = handle;
    nativeError_ = nativeError;
    if (YLoadString(text_, messageId, 256) == 0) {
        std::memcpy(sqlState_, "00000", 6);
        text_.Assign("");
        return false;
    }
    char state[8] = "";
    LoadDriverString(messageId + 1, state, 6);
    std::memset(sqlState_, 0, sizeof sqlState_);
    std::snprintf(sqlState_, sizeof sqlState_, "%.5s", state);
    if (const MessageClass* entry = FindMessageClass(messageId))
        classWord_ = MakeClassWord(entry->severity, entry->category, entry->level, origin);
    return true;
}

bool YMsg::Set(const char* sqlState, uint8_t severity, uint8_t category, uint8_t level, const char* text,
               const void* handle, uint8_t origin, int32_t nativeError)
{
    std::memset(sqlState_, 0, sizeof sqlState_);
    std::snprintf(sqlState_, sizeof sqlState_, "%.5s", sqlState ? sqlState : "00000");
    classWord_ = MakeClassWord(severity, category, level, origin);
    handle_ = handle;
    nativeError_ = nativeError;
    text_.Assign(text);
    return true;
}

int32_t YMsg::GetDiagnostic(char* sqlStateOut, int32_t* nativeErrorOut, char* buffer, int32_t size) const
{
    // Copies five characters without a NUL; the caller has to end the string.
    if (sqlStateOut)
        std::memcpy(sqlStateOut, sqlState_, 5);
    if (nativeErrorOut)
        *nativeErrorOut = nativeError_;
    YString full(0, 64);
    YString part;
    YLoadString(part, 25, 255);
    full.Append(part);
    YLoadString(part, 26, 255);
    full.Append(part);
    if (nativeError_ != 0) {
        YLoadString(part, 27, 255);
        full.Append(part);
    }
    full.Append(text_);
    full.GetText(buffer, size);
    // The length of the whole text, whatever size is, so a caller can tell that its buffer was too
    // small.
    return full.Length();
}

bool YLogPasses(const YLog* log, uint32_t classWord, bool force)
{
    if (force)
        return true;
    if (!log)
        return false;
    uint8_t category = uint8_t(classWord >> 16);
    uint8_t level = uint8_t(classWord >> 8);
    // For 0x14010103 the record passes when mask bit 0 is clear and the log's level is at least 1.
    return (category & YLog::CategoryMask()) == 0 && log->Level() >= level;
}

bool YMsg::WriteToLog(YLog* log, bool force) const
{
    // The filter answers true for a forced record even without a log, so the null test is needed
    // here.
    if (!log || !YLogPasses(log, classWord_, force))
        return false;
    return log->Write(handle_, sqlState_, classWord_, text_.Text());
}

YMsgQue::YMsgQue() : YQueue(15, 4) {}

Y_DEFINE_CLASS(YMsgQue, "YQueue", 220)

bool YMsgQue::Post(YMsg* record, bool force, YLog* log)
{
    if (!record)
        return false;
    // Logging comes before Add, so a record the queue refuses may already be in the trace. A
    // failed write does not stop the queueing.
    if (log)
        record->WriteToLog(log, force);
    return Add(record);
}

YObject* YMsgQue::TakeFor(const void* handle)
{
    if (!handle)
        return count_ > 0 ? RemoveAt(lower_) : YNull();
    for (int i = 0; i < int(count_); ++i) {
        auto* record = static_cast<YMsg*>(slots_[i]);
        // slots_ counts from 0 while RemoveAt takes an index counted from lower_, hence the
        // offset.
        if (record->Handle() == handle)
            return RemoveAt(static_cast<int16_t>(lower_ + i));
    }
    return YNull();
}

void YMsgQue::ReplaceHandle(const void* oldHandle, const void* newHandle)
{
    // Changes each matching record, so later TakeFor calls with the new handle find them in their
    // old order.
    for (int i = 0; i < int(count_); ++i) {
        auto* record = static_cast<YMsg*>(slots_[i]);
        if (record->Handle() == oldHandle)
            record->SetHandle(newHandle);
    }
}
