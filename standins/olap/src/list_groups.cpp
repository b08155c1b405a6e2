// EssListGroups, in a file of its own so that a build can leave it out.
#include "calls.h"

using namespace kvolap;

KVOLAP_EXPORT Status EssListGroups(Handle context, const char*, const char*, std::uint16_t* count, void** list)
{
    return ListPrincipals(context, "EssListGroups", "group", count, list);
}
