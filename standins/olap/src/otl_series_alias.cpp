// EssOtlGetDTSMemberAlias, in a file of its own so that a build can leave it out.
#include "olap_api.h"

using namespace kvolap;

extern "C" Status KvOlapOtlUnsupported(kvolap::Handle outline, const char* function);

extern "C" __attribute__((visibility("default"))) Status EssOtlGetDTSMemberAlias(Handle outline)
{
    return KvOlapOtlUnsupported(outline, "EssOtlGetDTSMemberAlias");
}
