// The exports that load and save the data formats of the server's models.
#include "ExportCall.h"
#include "ExportReplies.h"
#include "FieldText.h"

using namespace pvapi;

extern "C" {

int32_t PVAPILoadDatabaseFormats(PVAPI_HANDLE handle, PVAPI_DATAFORMAT_T** records, int32_t* count, int32_t keyMode)
{
    // Cleared first, so that every failure below leaves null and 0.
    if (records != nullptr)
        *records = nullptr;
    if (count != nullptr)
        *count = 0;
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    int result = call.Request("DF", {}, '\x02', false, -1);
    std::vector<PVAPI_DATAFORMAT_T> read;
    // Only the low byte of keyMode counts: 0x101 turns the mode on, while 0x100 leaves it off.
    if (result == PVAPI_OK)
        result = ReadDataFormats(call->Fields(), (keyMode & 0xFF) != 0, read);
    if (result != PVAPI_OK)
        return result;
    // The records are turned into one byte string and copied into a block, because the vector ends
    // with this call.
    void* block = call->Blocks().HandOut(DataFormatBytes(read.data(), static_cast<int32_t>(read.size())));
    if (records != nullptr)
        *records = static_cast<PVAPI_DATAFORMAT_T*>(block);
    if (count != nullptr)
        *count = static_cast<int32_t>(read.size());
    return PVAPI_OK;
}

int32_t PVAPISaveDatabaseFormats(PVAPI_HANDLE handle, const char* databaseName, const PVAPI_DATAFORMAT_T* records,
                                 int32_t count)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    // A count of 0 is allowed even with null records and sends an empty list.
    if (call.Busy() || count < 0 || (count > 0 && records == nullptr))
        return PVAPI_SEND_FAILED;
    // Kept in a named string because the request takes only a view of these bytes, which must live
    // until it is built.
    const std::string bytes = DataFormatBytes(records, count);
    // The count travels as text beside the binary item, and success is a lone status "1".
    return call.Request("SM", {ReadRecord(databaseName, PVAPI_DATABASE_NAME_SIZE), std::to_string(count)}, '\x02', true,
                        0, {bytes}, true);
}

} // extern "C"
