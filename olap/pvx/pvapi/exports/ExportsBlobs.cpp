// The exports over the server's stored binary objects (BLOBs): their names
// by type, loading, saving, testing and deleting one, deleting a type.
#include "ExportCall.h"
#include "FieldText.h"
#include "RecordReaders.h"

using namespace pvapi;

namespace {

constexpr char kBlobText = '\x02';

std::string BlobName(const char* name)
{
    return ReadRecord(name, PVAPI_BLOB_NAME_SIZE);
}

int32_t DeleteBlobs(PVAPI_HANDLE handle, const std::vector<std::string>& fields)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    const int result = call.Request("DB", fields, kBlobText, false, 2);
    return result == PVAPI_OK ? CheckEcho(call->Fields(), fields[0]) : result;
}

// The names' block and its 16-bit count; null and 0 when the reply has no fields.
int ReadBlobNames(const ReplyFields& fields, std::string& block, int16_t& count)
{
    int32_t names = 0;
    const int result = fields.empty() ? PVAPI_OK : SlotsBlock(fields, 1, PVAPI_BLOB_NAME_SIZE, block, names);
    if (result != PVAPI_OK)
        return result;
    if (names > INT16_MAX)
        return PVAPI_BAD_VALUE;
    count = static_cast<int16_t>(names);
    return PVAPI_OK;
}

} // namespace

extern "C" {

int32_t PVAPIGetBlobNames(PVAPI_HANDLE handle, int16_t type, int16_t* count, char** names)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    int result = call.Request("BN", {std::to_string(type)}, kBlobText, false, -1);
    std::string block;
    int16_t read = 0;
    if (result == PVAPI_OK)
        result = ReadBlobNames(call->Fields(), block, read);
    if (result != PVAPI_OK)
        return result;
    if (count != nullptr)
        *count = read;
    if (names != nullptr)
        *names = call->Fields().empty() ? nullptr : static_cast<char*>(call->Blocks().HandOut(block));
    return PVAPI_OK;
}

int32_t PVAPIGetBlob(PVAPI_HANDLE handle, int16_t type, const char* name, int32_t* length, void** data)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    const int result = call.Request("GB", {std::to_string(type), BlobName(name)}, '?', false, 2);
    if (result != PVAPI_OK)
        return result;
    const ReplyFields& fields = call->Fields();
    if (fields[0].binary || !fields[1].binary)
        return PVAPI_FIELD_COUNT;
    const bool found = IsYes(fields);
    if (length != nullptr)
        *length = found ? static_cast<int32_t>(fields[1].bytes.size()) : 0;
    if (data != nullptr)
        *data = found ? fields[1].block : nullptr;
    return PVAPI_OK;
}

int32_t PVAPISaveBlob(PVAPI_HANDLE handle, int16_t type, const char* name, int32_t length, const void* data)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy() || length < 0 || (data == nullptr && length > 0))
        return PVAPI_SEND_FAILED;
    const std::string_view bytes(static_cast<const char*>(data), data != nullptr ? static_cast<size_t>(length) : 0);
    return call.Request("SB", {std::to_string(type), BlobName(name)}, kBlobText, true, 0, {bytes}, true);
}

int32_t PVAPIIsBlob(PVAPI_HANDLE handle, int16_t type, const char* name, uint8_t* flag)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    const int result = call.Request("IB", {std::to_string(type), BlobName(name)}, kBlobText, false, 1);
    if (result == PVAPI_OK && flag != nullptr)
        *flag = IsYes(call->Fields()) ? 1 : 0;
    return result;
}

int32_t PVAPIDeleteBlob(PVAPI_HANDLE handle, int16_t type, const char* name)
{
    return DeleteBlobs(handle, {"0", std::to_string(type), BlobName(name)});
}

int32_t PVAPIDeleteBLOBType(PVAPI_HANDLE handle, int16_t type)
{
    return DeleteBlobs(handle, {"1", std::to_string(type), ""});
}

} // extern "C"
