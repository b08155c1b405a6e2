// PVAPIGetUsersettings: the library's own user settings as records, each
// picture handed out with the records and freed with them.
#include "ExportCall.h"
#include "FieldText.h"
#include "UserSettings.h"

#include <array>

using namespace pvapi;

extern "C" {

// Copies the stored user settings into fixed-size records and hands them out as one block, without
// sending a request. The handle is needed all the same, because blocks belong to its instance.
int32_t PVAPIGetUsersettings(PVAPI_HANDLE handle, PVAPI_USERSETTING_T** records, int32_t* count)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    std::vector<PVAPI_USERSETTING_T> read;
    for (const UserSetting& setting : ReadUserSettings()) {
        // Starts zeroed, so no stray memory reaches the caller in the record.
        PVAPI_USERSETTING_T record{};
        record.index = setting.index;
        WriteToArea(record.name, sizeof record.name, setting.name);
        WriteToArea(record.category, sizeof record.category, setting.category);
        WriteToArea(record.description, sizeof record.description, setting.description);
        // The picture needs its address before the record is copied into the vector; the lambda
        // below then names it, which ties it to the records' block.
        record.picture = call->Blocks().HandOut(setting.picture);
        record.pictureLength = static_cast<int32_t>(setting.picture.size());
        read.push_back(record);
    }
    PVAPI_USERSETTING_T* block =
        call.HandOut(read, [](const PVAPI_USERSETTING_T& r) { return std::array<void*, 1>{r.picture}; });
    if (records != nullptr)
        *records = block;
    if (count != nullptr)
        *count = static_cast<int32_t>(read.size());
    return PVAPI_OK;
}

} // extern "C"
