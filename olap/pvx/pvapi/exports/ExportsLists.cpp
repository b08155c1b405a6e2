// The exports that list and delete groups, models and lookups.
#include "ExportCall.h"
#include "ExportReplies.h"

using namespace pvapi;

namespace {

// Lists and deletes groups, models and lookups through two shared requests, "LT" for the names and
// "DM" for a deletion. The first field picks the kind in both: "-1" for groups, "1" for models,
// "2" for lookups. ListNames packs the names into one handed-out block, which the caller gives
// back through PVAPIFree, while DeleteEntry narrows its outcome to three values. The unnamed
// int32_t in the list exports is accepted and not read.
constexpr char kText = '\x02';

int32_t ListNames(PVAPI_HANDLE handle, const std::vector<std::string>& fields, int32_t* count, int32_t* size,
                  char** buffer)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    const int result = call.Request("LT", fields, kText, false, -1);
    if (result != PVAPI_OK)
        return result;
    int32_t names = 0;
    // NamesBlock also sets names to the number of names it packed, so the count is valid only
    // after this call.
    const std::string block = NamesBlock(call->Fields(), names);
    void* address = call->Blocks().HandOut(block);
    if (count != nullptr)
        *count = names;
    // The size is the block's length in bytes, not the number of names, which goes to count.
    if (size != nullptr)
        *size = static_cast<int32_t>(block.size());
    if (buffer != nullptr)
        *buffer = static_cast<char*>(address);
    return PVAPI_OK;
}

// 0, -1 for any failure of the request, 10000 without an instance.
int32_t DeleteEntry(PVAPI_HANDLE handle, const std::vector<std::string>& fields)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    // A busy instance counts as a failed request here and gives -1, where ListNames answers
    // PVAPI_SEND_FAILED.
    if (call.Busy())
        return -1;
    const int result = call.Request("DM", fields, kText, true, 0);
    return result == PVAPI_OK || result == PVAPI_NO_INSTANCE ? result : -1;
}

} // namespace

extern "C" {

int32_t ListGroups(PVAPI_HANDLE handle, const char* user, int32_t* count, int32_t, int32_t* size, char** buffer)
{
    return ListNames(handle, {"-1", Text(user), ""}, count, size, buffer);
}

int32_t ListModels(PVAPI_HANDLE handle, const char* user, const char* group, int32_t* count, int32_t, int32_t* size,
                   char** buffer)
{
    return ListNames(handle, {"1", Text(user), Text(group)}, count, size, buffer);
}

int32_t ListLookups(PVAPI_HANDLE handle, const char* user, const char* group, int32_t* count, int32_t, int32_t* size,
                    char** buffer)
{
    return ListNames(handle, {"2", Text(user), Text(group)}, count, size, buffer);
}

int32_t DeleteGroup(PVAPI_HANDLE handle, const char* group)
{
    // The group to delete stands in the second field, where the list requests carry the user. The
    // empty third field keeps the request at three fields, as for models and lookups.
    return DeleteEntry(handle, {"-1", Text(group), ""});
}

int32_t DeleteModel(PVAPI_HANDLE handle, const char* group, const char* name)
{
    return DeleteEntry(handle, {"1", Text(group), Text(name)});
}

int32_t DeleteLookup(PVAPI_HANDLE handle, const char* group, const char* name)
{
    return DeleteEntry(handle, {"2", Text(group), Text(name)});
}

} // extern "C"
