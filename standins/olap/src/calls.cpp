#include "calls.h"

#include <cstdlib>
#include <cstring>

namespace kvolap {

Call Enter(Handle context, const char* function)
{
    Call call;
    call.context = Sessions::Get().FindContext(context);
    if (call.context == nullptr) {
        call.status = kBadHandle;
        return call;
    }
    ServerFixture fixture(call.context->folder);
    if (const std::optional<Fault> fault = fixture.TakeFault(function)) {
        if (fault->status == kOk)
            call.nullList = true;
        else
            call.status = Sessions::Get().Fail(call.context->instance, fault->status,
                                               static_cast<std::uint16_t>(fault->level), fault->message);
    }
    return call;
}

void PutField(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

Status AnswerNames(const Call& call, const std::vector<std::string>& names, std::size_t size, std::uint16_t* count,
                   void** list)
{
    *count = static_cast<std::uint16_t>(names.size());
    *list = nullptr;
    if (call.nullList || names.empty())
        return kOk;
    char* records = static_cast<char*>(std::malloc(names.size() * size));
    for (std::size_t i = 0; i < names.size(); ++i)
        PutField(records + i * size, size, names[i]);
    *list = records;
    return kOk;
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
