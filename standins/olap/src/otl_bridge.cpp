// The outline queries, kept in the API module with the logins they run on
// and reached by the outline module (essotln.so) under names of their own.
#include "calls.h"

#include <cstdlib>
#include <cstring>

using namespace kvolap;

namespace {

// The call on the outline's login context.
Call EnterOutline(Handle outline, const char* function)
{
    // An outline handle leads to the login it was opened on, and 0 means there is none. Such a
    // call is still logged, then answered with kBadHandle, so callers need to test only the status
    // before they use the context.
    const Handle context = Sessions::Get().OutlineContext(outline);
    if (context == 0) {
        LogCall(function);
        Call call;
        call.status = kBadHandle;
        return call;
    }
    return Enter(context, function);
}

} // namespace

// The unnamed object argument is ignored: the query needs the login's active database, and without
// one no outline handle is made.
KVOLAP_EXPORT Status KvOlapOtlOpenOutlineQuery(Handle context, const void*, Handle* outline)
{
    *outline = 0;
    const Call call = Enter(context, "EssOtlOpenOutlineQuery");
    if (call.status != kOk)
        return call.status;
    if (const Status status = RequireActive(call); status != kOk)
        return status;
    *outline = Sessions::Get().AddOutline(context);
    return kOk;
}

KVOLAP_EXPORT Status KvOlapOtlCloseOutline(Handle outline)
{
    const Call call = EnterOutline(outline, "EssOtlCloseOutline");
    // The outline is removed whatever the status, so a close that reports a failure still ends the
    // query.
    Sessions::Get().RemoveOutline(outline);
    return call.status;
}

KVOLAP_EXPORT Status KvOlapOtlGetEnabledDTSMembers(Handle outline, std::uint16_t* count, void** list)
{
    *count = 0;
    *list = nullptr;
    const Call call = EnterOutline(outline, "EssOtlGetEnabledDTSMembers");
    // One return serves both cases: when the answer was replaced, the status is kOk.
    if (call.status != kOk || AnswerReplaced(call, kSeriesRecordSize, count, list))
        return call.status;
    const Context& active = *call.context;
    const auto series = ServerFixture(active.folder).SeriesMembers(active.application, active.database);
    *count = static_cast<std::uint16_t>(series.size());
    // As in EssListObjects, nullList leaves the true count beside a null list.
    if (call.nullList || series.empty())
        return kOk;
    char* records = static_cast<char*>(std::malloc(series.size() * kSeriesRecordSize));
    for (std::size_t i = 0; i < series.size(); ++i) {
        // A record is 83 bytes, 81 of name and 2 of generation, so record 1 starts at byte 83 and
        // its generation at 164. Offsets may be odd, hence the memcpy.
        char* record = records + i * kSeriesRecordSize;
        PutField(record, kMemberNameSize, series[i].first);
        const auto generation = static_cast<std::uint16_t>(series[i].second);
        std::memcpy(record + kMemberNameSize, &generation, sizeof(generation));
    }
    *list = records;
    return kOk;
}

// The outline functions the report engine binds but never calls.
KVOLAP_EXPORT Status KvOlapOtlUnsupported(Handle outline, const char* function)
{
    // A bad handle or a fault set for this function comes first; only a call that would have gone
    // through is answered with kNotSupported.
    const Call call = EnterOutline(outline, function);
    if (call.status != kOk)
        return call.status;
    return Sessions::Get().Fail(call.context->instance, kNotSupported, kErrorLevel,
                                std::string(function) + " is not supported");
}
