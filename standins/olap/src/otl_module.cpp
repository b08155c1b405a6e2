// The outline module (essotln.so): its names lead to the outline queries of
// the API module it needs, whose logins they run on.
#include "olap_api.h"

// C linkage keeps the plain names by which a client looks the functions up, and default visibility
// exports them even where the build hides symbols.
#define KVOLAP_OTL_EXPORT extern "C" __attribute__((visibility("default")))

using namespace kvolap;

extern "C" {
// These repeat the definitions in otl_bridge.cpp by hand. C linkage leaves parameter types out of
// the symbol, so a mismatch would still link; change both places together.
Status KvOlapOtlOpenOutlineQuery(Handle context, const void* object, Handle* outline);
Status KvOlapOtlCloseOutline(Handle outline);
Status KvOlapOtlGetEnabledDTSMembers(Handle outline, std::uint16_t* count, void** list);
Status KvOlapOtlUnsupported(Handle outline, const char* function);
}

KVOLAP_OTL_EXPORT Status EssOtlOpenOutlineQuery(Handle context, const void* object, Handle* outline)
{
    return KvOlapOtlOpenOutlineQuery(context, object, outline);
}

KVOLAP_OTL_EXPORT Status EssOtlCloseOutline(Handle outline) { return KvOlapOtlCloseOutline(outline); }

KVOLAP_OTL_EXPORT Status EssOtlGetEnabledDTSMembers(Handle outline, std::uint16_t* count, void** list)
{
    return KvOlapOtlGetEnabledDTSMembers(outline, count, list);
}

// Only the handle is declared, since a refusal needs nothing else. The name passed on is the one
// logged and put in the message.
KVOLAP_OTL_EXPORT Status EssOtlQueryMembers(Handle outline)
{
    return KvOlapOtlUnsupported(outline, "EssOtlQueryMembers");
}

KVOLAP_OTL_EXPORT Status EssOtlFreeMembers(Handle outline)
{
    return KvOlapOtlUnsupported(outline, "EssOtlFreeMembers");
}

KVOLAP_OTL_EXPORT Status EssOtlGetMemberInfo(Handle outline)
{
    return KvOlapOtlUnsupported(outline, "EssOtlGetMemberInfo");
}

KVOLAP_OTL_EXPORT Status EssOtlGetMemberAlias(Handle outline)
{
    return KvOlapOtlUnsupported(outline, "EssOtlGetMemberAlias");
}
