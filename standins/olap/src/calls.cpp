/*
 * Frames a call on a login context, from its handle to its answer. Enter logs the call, finds the
 * context and lets ApplyFault put a planned failure or answer into the Call; an entry point goes
 * on only when the status is kOk. The list builders then look at that planned answer before the
 * real names, while output text is queued on the context itself, where it outlives the call.
 */
#include "calls.h"

#include <cstdlib>
#include <cstring>

namespace kvolap {

void ApplyFault(Call& call, Handle instance, ServerFixture& fixture, const char* function)
{
    const std::optional<Fault> fault = fixture.TakeFault(function);
    if (!fault)
        return;
    Sessions& sessions = Sessions::Get();
    switch (fault->kind) {
    case FaultKind::Drop:
        // The drop goes by server folder, not by handle, so other logins to the same server are
        // lost with this one.
        sessions.DropContexts(fixture.Folder());
        call.status = sessions.Fail(instance, kDroppedLogin, kErrorLevel, "The login to the server was lost");
        break;
    case FaultKind::Records:
        call.records = std::make_pair(fault->count, fault->bytes);
        break;
    case FaultKind::Output:
        call.output = fault->bytes;
        break;
    default:
        // A row with status kOk is no failure: the call succeeds, but AnswerNames then gives the
        // real count with a null list, such as 3 and null for three names.
        if (fault->status == kOk)
            call.nullList = true;
        else
            call.status = sessions.Fail(instance, fault->status, static_cast<std::uint16_t>(fault->level),
                                        fault->message);
    }
}

Call Enter(Handle context, const char* function, std::initializer_list<std::string> logged)
{
    // Logged before the handle is looked up, so calls with a bad handle show in the log too.
    LogCall(function, logged);
    Call call;
    call.context = Sessions::Get().FindContext(context);
    // Without a context there is no instance to record a message under, so the status alone tells
    // of the failure.
    if (call.context == nullptr) {
        call.status = kBadHandle;
        return call;
    }
    const Handle instance = call.context->instance;
    // Tested before the fixture is asked, so a call on a dropped login uses up no fault row.
    if (call.context->dropped) {
        call.status = Sessions::Get().Fail(instance, kDroppedLogin, kErrorLevel, "The login to the server was lost");
        return call;
    }
    ServerFixture fixture(call.context->folder);
    ApplyFault(call, instance, fixture, function);
    return call;
}

// Needs a Call that Enter passed with kOk, since the context is used without a null test.
Status RequireActive(const Call& call)
{
    if (!call.context->application.empty())
        return kOk;
    return Sessions::Get().Fail(call.context->instance, kNoActiveDatabase, kErrorLevel, "No active database");
}

void PutField(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    // Longer text is cut: with size 8, "Longdb123" is kept as "Longdb12".
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

bool AnswerReplaced(const Call& call, std::size_t size, std::uint16_t* count, void** list)
{
    if (!call.records)
        return false;
    const auto& [records, bytes] = *call.records;
    *count = static_cast<std::uint16_t>(records);
    *list = nullptr;
    if (records > 0) {
        const std::size_t total = static_cast<std::size_t>(records) * size;
        // Zeroed memory covers a row with too few bytes: 2 records of 8 with 5 bytes given end in
        // 11 zeros. Surplus bytes are dropped.
        char* answer = static_cast<char*>(std::calloc(total, 1));
        std::memcpy(answer, bytes.data(), std::min(total, bytes.size()));
        *list = answer;
    }
    return true;
}

Status AnswerNames(const Call& call, const std::vector<std::string>& names, std::size_t size, std::uint16_t* count,
                   void** list)
{
    if (AnswerReplaced(call, size, count, list))
        return kOk;
    *count = static_cast<std::uint16_t>(names.size());
    *list = nullptr;
    // The count is already set here, so a null list can go with a count above zero.
    if (call.nullList || names.empty())
        return kOk;
    char* records = static_cast<char*>(std::malloc(names.size() * size));
    for (std::size_t i = 0; i < names.size(); ++i)
        PutField(records + i * size, size, names[i]);
    *list = records;
    return kOk;
}

void QueueBlocks(Context& context, const std::string& text)
{
    const auto size = static_cast<std::size_t>(ServerFixture(context.folder).Setting("block", 8));
    // With blocks of 8, a text of 20 characters is queued as 8, 8 and 4; an empty text queues
    // nothing.
    for (std::size_t at = 0; at < text.size(); at += size)
        context.pending.push_back(text.substr(at, size));
}

Status ListPrincipals(Handle context, const char* function, const char* kind, std::uint16_t* count, void** list)
{
    *count = 0;
    *list = nullptr;
    const Call call = Enter(context, function);
    if (call.status != kOk)
        return call.status;
    return AnswerNames(call, ServerFixture(call.context->folder).Principals(kind), kUserRecordSize, count, list);
}

} // namespace kvolap
